# Streams through tandemix-evdev: every NAME.events in streams/ (evemu text)
# is turned into raw records with tandemix-evconv, piped through
# tandemix-evdev [NAME.args] [-c NAME.settings.json], and what comes out,
# written back as evemu text, is compared with NAME.expected.events. Standard
# error must stay empty unless NAME.expected.err says what it holds.
# NAME.source names a recording in the shared data to use as the input
# instead; without the shared data those streams are skipped.
#
# To rewrite the expected files from what the programs do now:
#   TANDEMIX_UPDATE_GOLDEN=1 ctest --test-dir BUILD -R evdev.stream
# then read every changed file against the intended behaviour before keeping
# it.

set(TANDEMIX_STREAM_DIR ${CMAKE_CURRENT_LIST_DIR}/streams)
file(GLOB TANDEMIX_STREAMS CONFIGURE_DEPENDS ${TANDEMIX_STREAM_DIR}/*.events
	${TANDEMIX_STREAM_DIR}/*.source)
list(FILTER TANDEMIX_STREAMS EXCLUDE REGEX "\\.expected\\.events$")

foreach(stream ${TANDEMIX_STREAMS})
	get_filename_component(name ${stream} NAME_WE)
	set(input "")
	if(stream MATCHES "\\.source$")
		file(STRINGS ${stream} source LIMIT_COUNT 1)
		set(input ${TANDEMIX_LINUX_SHARED}/${source})
		if(NOT EXISTS ${input})
			add_test(NAME evdev.stream.${name} COMMAND ${CMAKE_COMMAND} -E
				echo "${input} is missing")
			set_tests_properties(evdev.stream.${name} PROPERTIES DISABLED TRUE)
			continue()
		endif()
		set(input -DINPUT=${input})
	endif()
	add_test(NAME evdev.stream.${name}
		COMMAND ${CMAKE_COMMAND}
			-DEVCONV=$<TARGET_FILE:tandemix-evconv>
			-DEVDEV=$<TARGET_FILE:tandemix-evdev>
			-DSTREAM_DIR=${TANDEMIX_STREAM_DIR}
			-DNAME=${name}
			-DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/streams
			${input}
			-P ${CMAKE_CURRENT_LIST_DIR}/RunStream.cmake)
endforeach()
