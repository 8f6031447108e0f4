# Sanitizer builds: every target of the tree (library, programs, tests) is
# compiled and linked with the same instrumentation, so a report anywhere
# fails the test that triggered it.
#
#   -DORVAND_SANITIZE=ON      AddressSanitizer + UndefinedBehaviorSanitizer
#   -DORVAND_SANITIZE=thread  ThreadSanitizer (cannot be combined with ASan)
#
# UndefinedBehaviorSanitizer includes float-cast-overflow (a NaN, an infinity
# or a huge value converted to an integer), which neither compiler enables
# with -fsanitize=undefined alone. float-divide-by-zero is deliberately NOT
# enabled: on IEEE 754 targets x/0 is defined (an infinity or NaN), and the
# library relies on it where its documented result at the edge of a domain is
# non-finite (RemainderFloat with a divisor of 0 gives NaN; a height that
# makes N + H vanish gives transform_coo an infinite longitude; non-finite
# inputs propagate through every formula). Enabling it would report those
# defined results as faults. Every report halts the program (-fno-sanitize-recover).
#
# orvand.so is linked with --no-undefined: GCC links the shared sanitizer
# runtimes into shared libraries, so their symbols resolve; clang links its
# runtime into executables only, unless -shared-libsan makes every target use
# the shared runtime, which then must be found at run time. (The fuzz build
# builds no shared library: it compiles the library's sources into the
# fuzzer, and libFuzzer wants the static runtime.)

set(ORVAND_SANITIZE OFF CACHE STRING "Sanitizers for every target: OFF, ON (address + undefined) or thread")
set_property(CACHE ORVAND_SANITIZE PROPERTY STRINGS OFF ON thread)

set(orvand_sanitize_flags "")
if(ORVAND_SANITIZE STREQUAL "thread")
  set(orvand_sanitize_flags -fsanitize=thread)
elseif(ORVAND_SANITIZE STREQUAL "ON")
  set(orvand_sanitize_flags -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
elseif(ORVAND_SANITIZE)
  message(FATAL_ERROR "ORVAND_SANITIZE must be OFF, ON or thread, not '${ORVAND_SANITIZE}'")
endif()

if(orvand_sanitize_flags)
  # Frame pointers give whole stacks in reports; library assertions catch
  # out-of-range std::array and container indexing that ASan cannot see
  # (an index past one member of a struct that stays inside the struct).
  add_compile_options(${orvand_sanitize_flags} -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(${orvand_sanitize_flags})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT ORVAND_FUZZ)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE orvand_sanitizer_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan "LINKER:-rpath,${orvand_sanitizer_runtime_dir}")
  endif()
endif()
