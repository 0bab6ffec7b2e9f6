# Replays one golden trace and compares the result with its expected files;
# see GoldenTraces.cmake. Run as
#   cmake -DTOOL=... -DTRACE_DIR=... -DNAME=... -DWORK_DIR=... -P RunGoldenTrace.cmake

set(trace ${TRACE_DIR}/${NAME}.jsonl)
set(expectedOutput ${TRACE_DIR}/${NAME}.expected.jsonl)
set(expectedErrors ${TRACE_DIR}/${NAME}.expected.err)
set(settings ${TRACE_DIR}/${NAME}.settings.json)

set(options ${TRACE_DIR}/${NAME}.options)

set(arguments --format jsonl --state)
if(EXISTS ${settings})
	list(APPEND arguments --settings ${settings})
endif()
# Further options of the tool, one a line.
if(EXISTS ${options})
	file(STRINGS ${options} extra)
	list(APPEND arguments ${extra})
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

include(${CMAKE_CURRENT_LIST_DIR}/../CheckExpected.cmake)
