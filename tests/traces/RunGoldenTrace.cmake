# Replays one golden trace and compares the result with its expected files;
# see GoldenTraces.cmake. Run as
#   cmake -DTOOL=... -DTRACE_DIR=... -DNAME=... -DWORK_DIR=... -P RunGoldenTrace.cmake

set(trace ${TRACE_DIR}/${NAME}.jsonl)
set(expectedOutput ${TRACE_DIR}/${NAME}.expected.jsonl)
set(expectedErrors ${TRACE_DIR}/${NAME}.expected.err)
set(settings ${TRACE_DIR}/${NAME}.settings.json)

set(arguments --format jsonl --state)
if(EXISTS ${settings})
	list(APPEND arguments --settings ${settings})
endif()

# Run from the trace folder with relative names, so that messages naming the
# files read the same on every machine.
file(RELATIVE_PATH traceName ${TRACE_DIR} ${trace})
string(REPLACE "${TRACE_DIR}/" "" arguments "${arguments}")
execute_process(COMMAND ${TOOL} ${arguments} ${traceName}
	WORKING_DIRECTORY ${TRACE_DIR}
	OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)

set(errorReport "")
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR EXISTS ${expectedErrors})
	set(errorReport "${errors}exit status: ${status}\n")
endif()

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
	message(FATAL_ERROR "${NAME}: the replay does not match its expected "
		"files (TANDEMIX_UPDATE_GOLDEN=1 rewrites them; review every change)")
endif()
