# vz_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
#   A GoogleTest binary whose cases are registered one by one with CTest; it
#   links the shared helpers of tests/common.
# vz_add_gl_test(NAME SOURCES ... LIBS ...)
#   A GoogleTest binary that needs a display: CTest runs it whole under its own
#   Xvfb server (24-bit screen, Mesa's software renderer), so no display is needed.
#
# Every test has a time limit, so that a regression that loops fails its test
# instead of hanging the run while its captured output grows. The limits leave
# room for the sanitizer build: one unit test case, or one whole GL binary
# (which starts a server and often the program itself).
set(VZ_XVFB_SCREEN "-screen 0 1280x1024x24")
set(VZ_CASE_TIMEOUT 120)
set(VZ_BINARY_TIMEOUT 300)

function(vz_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vz_testsupport GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OPENBLAS_NUM_THREADS=1" TIMEOUT ${VZ_CASE_TIMEOUT})
endfunction()

function(vz_add_gl_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vz_testsupport GTest::gmock GTest::gtest_main)
  add_test(NAME ${name}
    COMMAND xvfb-run -a -s "${VZ_XVFB_SCREEN}" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS gl TIMEOUT ${VZ_BINARY_TIMEOUT}
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;OPENBLAS_NUM_THREADS=1")
endfunction()
