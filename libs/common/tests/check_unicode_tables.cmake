# Reruns the Unicode table generator into the build tree and compares its
# output with the committed table source.
#   cmake -DPERL=<perl or empty> -DGENERATOR=<script> -DCOMMITTED=<file> -DOUTPUT=<tmp> -P this
if(NOT PERL)
  message("SKIPPED: no Perl interpreter found, the generator cannot run here")
  return()
endif()

# A bare perl-base has no Unicode::UCD; without it there is nothing to compare.
execute_process(COMMAND ${PERL} -MUnicode::UCD -e 1 RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message("SKIPPED: ${PERL} has no Unicode::UCD module (Debian package perl-modules)")
  return()
endif()

execute_process(COMMAND ${PERL} ${GENERATOR} --version
  OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} --version failed (${rc})")
endif()

file(STRINGS ${COMMITTED} first LIMIT_COUNT 1)
if(NOT first MATCHES "Unicode ${version} data")
  # Another Perl carries another Unicode version; its tables would differ
  # for reasons that say nothing about the generator.
  message("SKIPPED: Perl has Unicode ${version}, the committed tables are from: ${first}")
  return()
endif()

execute_process(COMMAND ${PERL} ${GENERATOR} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from the generator's output ${OUTPUT}; "
                      "rerun: perl ${GENERATOR} ${COMMITTED}")
endif()
message("unicode tables match the generator's output")
