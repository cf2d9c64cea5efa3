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
