# brenvik_add_library(<name> SOURCES ... [PUBLIC_LINK ...] [PRIVATE_LINK ...])
# One static library per layer or subsystem; the include root is src/.
# Each library uses a precompiled header of the standard library and the Qt
# headers it may use (cmake/pch): Qt Core only, or with the widgets where it
# links them. The two headers are compiled once each, by brenvik_pch_core and
# brenvik_pch_widgets, and every library reuses one of them: compiling one per
# library cost a minute of a two-core build per library.
function(brenvik_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(BRENVIK_UNITY)
    brenvik_batch(${name} ${PROJECT_SOURCE_DIR}/src 8 ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  if(BRENVIK_PCH)
    brenvik_linked(${name} links)
    if(Qt6::Widgets IN_LIST links)
      brenvik_pch_holder(brenvik_pch_widgets WidgetsPch.h Qt6::Widgets)
      target_precompile_headers(${name} REUSE_FROM brenvik_pch_widgets)
    else()
      brenvik_pch_holder(brenvik_pch_core CorePch.h Qt6::Core)
      target_precompile_headers(${name} REUSE_FROM brenvik_pch_core)
    endif()
  endif()
endfunction()

# brenvik_batch(<target> <include root> <size> <sources>...)
# Compiles the target's .cpp files <size> to a file (a unity build). The
# batch files name their sources relative to <include root>, which is on
# the target's include path, so that they read the same in every clone and a
# second clone hits the compiler cache (CMake's own batches name them by
# absolute path). BRENVIK_UNITY_ID is defined anew before each source: the
# test files keep their content in a namespace of that name. A source with
# compile definitions of its own is compiled alone. The .cpp files stay in
# the target as headers only, with their headers beside them for moc.
function(brenvik_batch target root size)
  set(batches "")
  set(batched "")
  set(content "")
  set(count 0)
  foreach(f ${ARGN})
    get_filename_component(f ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(own ${f} COMPILE_DEFINITIONS)
    if(NOT f MATCHES "\\.cpp$" OR own)
      continue()
    endif()
    list(APPEND batched ${f})
    file(RELATIVE_PATH rel ${root} ${f})
    string(MD5 id ${rel})
    string(SUBSTRING ${id} 0 16 id)
    string(APPEND content "#undef BRENVIK_UNITY_ID\n#define BRENVIK_UNITY_ID unity_${id}\n#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      list(LENGTH batches b)
      set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch_${b}.cpp)
      file(CONFIGURE OUTPUT ${out} CONTENT "${content}" @ONLY)
      list(APPEND batches ${out})
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    list(LENGTH batches b)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch_${b}.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT "${content}" @ONLY)
    list(APPEND batches ${out})
  endif()
  set(headers "")
  foreach(f ${batched})
    string(REGEX REPLACE "\\.cpp$" ".h" h ${f})
    if(EXISTS ${h})
      list(APPEND headers ${h})
    endif()
  endforeach()
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches} ${headers})
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# brenvik_pch_holder(<target> <header> <qt library>): the target that compiles
# cmake/pch/<header> for the libraries that reuse it (made once, on first use).
function(brenvik_pch_holder target header qt)
  if(TARGET ${target})
    return()
  endif()
  add_library(${target} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/PchHolder.cpp)
  target_link_libraries(${target} PRIVATE ${qt})
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# brenvik_linked(<target> <out>): sets <out> to every library that <target>
# links, directly or through the libraries it links.
function(brenvik_linked target out)
  set(seen "")
  set(found "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND found ${link})
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# brenvik_test_compile_options(<target>)
# Test code is compiled without optimisation: its expanded assertions cost
# far more to optimise than they would ever save at run time. The libraries
# under test keep the build type's flags.
function(brenvik_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# brenvik_add_test_binary(<name> [UNIT <files>...] [DB <files>...] [LINK ...])
# (files named in BRENVIK_TESTS_BY_EDITION get one entry per edition)
# One GoogleTest binary for the test files of a folder, registered with CTest
# once per file (the entry carries the file's name, and the binary runs only
# that file's tests; see tests/testutil/main/TestMain.cpp), plus one entry
# that checks that every test of the binary belongs to a registered file.
# Linking a folder once instead of every file keeps the build quick.
# DB files get one of the tests' private servers (started by a CTest
# fixture); several run at once, each on a server of its own.
function(brenvik_add_test_binary name)
  cmake_parse_arguments(ARG "" "" "UNIT;DB;LINK" ${ARGN})
  if(NOT ARG_UNIT AND NOT ARG_DB)
    return()
  endif()
  add_executable(${name} ${ARG_UNIT} ${ARG_DB})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} brenvik_testutil brenvik_testmain GTest::gtest)
  brenvik_test_compile_options(${name})
  # Each test file's content lives in namespace BRENVIK_UNITY_ID, unique per
  # file, so that the files of a folder compile in batches like the libraries
  # (a batch file defines it anew before each file; a file compiled alone
  # keeps the target's value).
  target_compile_definitions(${name} PRIVATE BRENVIK_UNITY_ID=test_file)
  if(BRENVIK_UNITY)
    brenvik_batch(${name} ${PROJECT_SOURCE_DIR}/tests 24 ${ARG_UNIT} ${ARG_DB})
  endif()
  if(BRENVIK_PCH)
    target_precompile_headers(${name} REUSE_FROM brenvik_testpch)
  endif()
  foreach(f ${ARG_UNIT} ${ARG_DB})
    file(STRINGS ${f} wrapped REGEX "^namespace BRENVIK_UNITY_ID {" LIMIT_COUNT 1)
    if(NOT wrapped)
      message(FATAL_ERROR "${f}: put the file's content after its includes in\n"
                          "namespace {\nnamespace BRENVIK_UNITY_ID {\n...\n}  // namespace BRENVIK_UNITY_ID\n}  // namespace\n"
                          "(docs/build.md, \"A test file\")")
    endif()
  endforeach()
  # BRENVIK_INI of the shell that runs the tests (scripts/run.sh sets it) must
  # not point the tests' programs at a real installation's settings.
  set(base_env "QT_QPA_PLATFORM=offscreen" "BRENVIK_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests" "BRENVIK_INI=")
  set(db_env
    "BRENVIK_TEST_DB_PORT=${BRENVIK_TEST_DB_PORT}"
    "BRENVIK_TEST_DB_SERVERS=${BRENVIK_TEST_DB_SERVERS}"
    "BRENVIK_TEST_DB_DIR=${BRENVIK_TEST_DB_DIR}"
    "BRENVIK_TEST_DB_PASSWORD=${BRENVIK_TEST_DB_PASSWORD}"
    "BRENVIK_SCHEMA_DIR=${PROJECT_SOURCE_DIR}/src/schema")
  set(all "")
  foreach(f ${ARG_UNIT} ${ARG_DB})
    get_filename_component(n ${f} NAME_WE)
    list(APPEND all ${n})
    # A long file whose tests run once per edition is two entries, so that
    # two cores share it.
    set(entries ${n})
    if(n IN_LIST BRENVIK_TESTS_BY_EDITION)
      set(entries ${n}_ProgramBudget ${n}_Standard)
    elseif(DEFINED BRENVIK_TEST_COLUMNS_${n})
      # A long file whose tests run once per column of a table: one entry a
      # column (the first column's entry runs the tests of no column too).
      set(entries "")
      foreach(column ${BRENVIK_TEST_COLUMNS_${n}})
        list(APPEND entries ${n}_${column})
      endforeach()
    endif()
    foreach(entry ${entries})
      if(entry STREQUAL n)
        set(cmd ${name})
      elseif(DEFINED BRENVIK_TEST_COLUMNS_${n})
        string(REPLACE "${n}_" "" column ${entry})
        list(GET BRENVIK_TEST_COLUMNS_${n} 0 first)
        if(column STREQUAL first)
          set(others ${BRENVIK_TEST_COLUMNS_${n}})
          list(REMOVE_ITEM others ${first})
          list(TRANSFORM others PREPEND "*/")
          string(REPLACE ";" ":" others "${others}")
          set(cmd ${name} --gtest_filter=-${others})
        else()
          set(cmd ${name} --gtest_filter=*/${column})
        endif()
      else()
        # The standard edition's instances apart; the rest (the program-budget
        # edition's and any test not run per edition) in the other entry.
        if(entry MATCHES "_Standard$")
          set(cmd ${name} --gtest_filter=*/Standard)
        else()
          set(cmd ${name} --gtest_filter=-*/Standard)
        endif()
      endif()
      set(env ${base_env} "BRENVIK_TEST_FILE=${n}")
      if(f IN_LIST ARG_DB)
        list(APPEND env ${db_env})
      endif()
      # A file of many long tests is cut into shards, each an entry of its
      # own that runs every so many of its tests (the first shard keeps the
      # entry's name).
      set(shards 1)
      if(DEFINED BRENVIK_TEST_SHARDS_${n})
        set(shards ${BRENVIK_TEST_SHARDS_${n}})
      endif()
      math(EXPR last "${shards} - 1")
      foreach(shard RANGE ${last})
        set(shard_entry ${entry})
        set(shard_env ${env})
        if(shard GREATER 0)
          math(EXPR number "${shard} + 1")
          set(shard_entry ${entry}_shard${number})
        endif()
        add_test(NAME ${shard_entry} COMMAND ${cmd})
        if(shards GREATER 1)
          list(APPEND shard_env "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
        endif()
        if(f IN_LIST ARG_DB)
          set_tests_properties(${shard_entry} PROPERTIES FIXTURES_REQUIRED mariadb)
        endif()
        # No time limit: a busy machine runs a test slower, and that must
        # not make it fail.
        set_tests_properties(${shard_entry} PROPERTIES ENVIRONMENT "${shard_env}" TIMEOUT 0 LABELS ${name})
      endforeach()
    endforeach()
  endforeach()
  string(REPLACE ";" "," files "${all}")
  add_test(NAME ${name}_files COMMAND ${name})
  set_tests_properties(${name}_files PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRENVIK_TEST_FILES=${files}" LABELS ${name})
endfunction()

# brenvik_forbid_link(<target> <forbidden>...)
# Fails the configuration when <target> links one of <forbidden>, directly or
# through the libraries it links: the layers say what a library may use
# (the schema library links no widgets).
function(brenvik_forbid_link target)
  brenvik_linked(${target} links)
  foreach(link ${ARGN})
    if(link IN_LIST links)
      message(FATAL_ERROR "${target} must not link ${link}")
    endif()
  endforeach()
endfunction()
