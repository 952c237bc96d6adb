# wortfix_fuzz_target(NAME SOURCE file.cc CORPUS dir RUNS n MAX_LEN n TESTED src...)
#
# A fuzz target of the code in TESTED, which is compiled into it. With clang
# it is a libFuzzer binary, instrumented with the address and undefined
# behaviour sanitizers, whose short run (RUNS inputs from the seed corpus on)
# is a test labelled "fuzz"; new inputs and crashing ones go to NAME_found
# in the build tree, never into the committed seeds. With any other compiler the same source is
# linked with a replay main that runs every seed, and that is the test.
function(wortfix_fuzz_target name)
  cmake_parse_arguments(FUZZ "" "SOURCE;CORPUS;RUNS;MAX_LEN" "TESTED" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${FUZZ_SOURCE} ${FUZZ_TESTED})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
    file(MAKE_DIRECTORY ${found})
    add_test(NAME ${name}_short
             COMMAND ${name} -runs=${FUZZ_RUNS} -max_len=${FUZZ_MAX_LEN} -artifact_prefix=${found}/
                     ${found} ${FUZZ_CORPUS})
    set_tests_properties(${name}_short PROPERTIES LABELS fuzz TIMEOUT 300)
  else()
    add_executable(${name} ${FUZZ_SOURCE} ${FUZZ_TESTED} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cc)
    add_test(NAME ${name}_replay COMMAND ${name} ${FUZZ_CORPUS})
  endif()
endfunction()

# The sources of the given library targets as absolute paths, for TESTED.
function(wortfix_sources_of out)
  set(all)
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(IS_ABSOLUTE ${source})
        list(APPEND all ${source})
      else()
        list(APPEND all ${directory}/${source})
      endif()
    endforeach()
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
