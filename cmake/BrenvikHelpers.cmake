# brenvik_add_library(<name> SOURCES ... [PUBLIC_LINK ...] [PRIVATE_LINK ...])
# One static library per layer or subsystem; the include root is src/.
function(brenvik_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()

# brenvik_add_test(<name> SOURCES ... [LINK ...] [DB])
# A GoogleTest binary registered with CTest. DB tests get the private server
# (started by a CTest fixture) and run one at a time, because they use the
# fixed database names of the system.
function(brenvik_add_test name)
  cmake_parse_arguments(ARG "DB;GUI" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} brenvik_testutil brenvik_testmain GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "BRENVIK_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests")
  if(ARG_DB)
    list(APPEND env
      "BRENVIK_TEST_DB_PORT=${BRENVIK_TEST_DB_PORT}"
      "BRENVIK_TEST_DB_PASSWORD=${BRENVIK_TEST_DB_PASSWORD}"
      "BRENVIK_SCHEMA_DIR=${PROJECT_SOURCE_DIR}/src/schema")
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED mariadb
      RESOURCE_LOCK mariadb)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# brenvik_forbid_link(<target> <forbidden>...)
# Fails the configuration when <target> links one of <forbidden>, directly or
# through the libraries it links: the layers say what a library may use
# (the schema library links no widgets).
function(brenvik_forbid_link target)
  set(seen "")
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
      if(link IN_LIST ARGN)
        message(FATAL_ERROR "${target} must not link ${link} (through ${current})")
      endif()
      list(APPEND queue ${link})
    endforeach()
  endwhile()
endfunction()
