# The end of a run script that compares a program's output and errors with
# their expected files (included by tests/traces/RunGoldenTrace.cmake and
# tests/evdev/RunStream.cmake). Before including it, set NAME, WORK_DIR,
# expectedOutput, expectedErrors, output (what the program wrote) and
# errorReport (its errors and exit status, empty for a clean run).
#
# With TANDEMIX_UPDATE_GOLDEN=1 in the environment, the expected files are
# rewritten from the run instead: an empty output of a run with errors
# leaves no output file, a clean run no error file. Read every changed file
# against the intended behaviour before keeping it.

if("$ENV{TANDEMIX_UPDATE_GOLDEN}" STREQUAL "1")
	if(output STREQUAL "" AND NOT errorReport STREQUAL "")
		file(REMOVE ${expectedOutput})
	else()
		file(WRITE ${expectedOutput} "${output}")
	endif()
	if(errorReport STREQUAL "")
		file(REMOVE ${expectedErrors})
	else()
		file(WRITE ${expectedErrors} "${errorReport}")
	endif()
	message(STATUS "rewrote the expected files of ${NAME}: review them")
	return()
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(failed FALSE)

function(compare expectedFile actualText label)
	set(actualFile ${WORK_DIR}/${NAME}.actual.${label})
	file(WRITE ${actualFile} "${actualText}")
	if(EXISTS ${expectedFile})
		file(READ ${expectedFile} expectedText)
	else()
		set(expectedText "")
		set(expectedFile /dev/null)
	endif()
	if(NOT expectedText STREQUAL actualText)
		message("${NAME}: ${label} differs from ${expectedFile}:")
		execute_process(COMMAND diff -u ${expectedFile} ${actualFile})
		set(failed TRUE PARENT_SCOPE)
	endif()
endfunction()

compare(${expectedOutput} "${output}" output)
compare(${expectedErrors} "${errorReport}" errors)

if(failed)
	message(FATAL_ERROR "${NAME}: the output does not match its expected "
		"files (TANDEMIX_UPDATE_GOLDEN=1 rewrites them; review every change)")
endif()
