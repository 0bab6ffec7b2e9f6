# Pipes one stream through tandemix-evdev and compares what applications get
# with its expected file; see Streams.cmake. Run as
#   cmake -DEVCONV=... -DEVDEV=... -DSTREAM_DIR=... -DNAME=... -DWORK_DIR=...
#     [-DINPUT=path of the input, when it is not NAME.events] -P RunStream.cmake

set(input ${STREAM_DIR}/${NAME}.events)
if(DEFINED INPUT)
	set(input ${INPUT})
endif()
set(expectedOutput ${STREAM_DIR}/${NAME}.expected.events)
set(expectedErrors ${STREAM_DIR}/${NAME}.expected.err)
set(settings ${STREAM_DIR}/${NAME}.settings.json)
set(argumentsFile ${STREAM_DIR}/${NAME}.args)

set(arguments "")
if(EXISTS ${argumentsFile})
	file(READ ${argumentsFile} arguments)
	string(STRIP "${arguments}" arguments)
	separate_arguments(arguments UNIX_COMMAND "${arguments}")
endif()
if(EXISTS ${settings})
	list(APPEND arguments -c ${NAME}.settings.json)
endif()

# From the stream folder with relative names, so that messages read the same
# on every machine.
execute_process(
	COMMAND ${EVCONV} to-raw ${input}
	COMMAND ${EVDEV} ${arguments}
	COMMAND ${EVCONV} to-text
	WORKING_DIRECTORY ${STREAM_DIR}
	OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULTS_VARIABLE statuses)

# The line it says at start, with what it runs with, is always there.
string(REGEX REPLACE "^tandemix-evdev: version [0-9][^;\n]*; settings [^\n]*\n" ""
	errors "${errors}")

set(errorReport "")
if(NOT statuses STREQUAL "0;0;0" OR NOT errors STREQUAL ""
	OR EXISTS ${expectedErrors})
	set(errorReport "${errors}exit statuses: ${statuses}\n")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../CheckExpected.cmake)
