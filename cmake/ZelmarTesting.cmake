include(GoogleTest)
find_package(GTest REQUIRED)

# zelmar_add_test(<name> SOURCES ... LIBS ... [GUI])
# One executable per component. GUI suites run on Qt's offscreen platform with the test main that
# creates the application object, and carry the "gui" label.
function(zelmar_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} ztestsupport GTest::gtest Qt6::Test)
    set(labels gui)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    set(labels unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${labels} TIMEOUT 300)
endfunction()
