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

set(errorReport "")
if(NOT statuses STREQUAL "0;0;0" OR NOT errors STREQUAL ""
	OR EXISTS ${expectedErrors})
	set(errorReport "${errors}exit statuses: ${statuses}\n")
endif()

if("$ENV{TANDEMIX_UPDATE_GOLDEN}" STREQUAL "1")
	file(WRITE ${expectedOutput} "${output}")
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
