# vz_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
#   A GoogleTest binary whose cases are registered one by one with CTest; it
#   links the shared helpers of tests/common.
# vz_add_gl_test(NAME SOURCES ... LIBS ...)
#   A GoogleTest binary that needs a display: CTest runs it whole under its own
#   Xvfb server (24-bit screen, Mesa's software renderer), so no display is needed.
set(VZ_XVFB_SCREEN "-screen 0 1280x1024x24")

function(vz_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vz_testsupport GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OPENBLAS_NUM_THREADS=1")
endfunction()

function(vz_add_gl_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vz_testsupport GTest::gmock GTest::gtest_main)
  add_test(NAME ${name}
    COMMAND xvfb-run -a -s "${VZ_XVFB_SCREEN}" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS gl
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;OPENBLAS_NUM_THREADS=1")
endfunction()
