# tandemix_link_filter(TARGET RUNNER runner [SETTINGS block])
#
# Links the filter logic into a program (or the add-on module), with exactly
# one settings block and exactly one shell runner, the definition of
# RunShellCommand (src/filter/ShellRunner.h) the filter hands its shell
# commands to:
#
#	addon		the add-on's own, Zqsystem: a detached thread starts the shell
#	frontend	the Linux frontend's: reported, or run as the --commands-as user
#	replay		the replay tool's: recorded, run through Zqsystem on request
#	recording	the tests' and fuzzers': recorded, never run
#
# The block is tandemix_builtin_settings, the one the add-on is built with,
# unless SETTINGS names another (tandemix_add_settings_block in
# src/filter/CMakeLists.txt). Blocks and runners are object files, so what
# else a program links, and in which order, never changes which it gets; a
# program that names none gets an undefined reference, one that gets two a
# multiple definition.
function(tandemix_link_filter target)
	cmake_parse_arguments(PARSE_ARGV 1 arg "" "RUNNER;SETTINGS" "")
	if(arg_UNPARSED_ARGUMENTS)
		message(FATAL_ERROR "tandemix_link_filter(${target}): unknown "
			"arguments ${arg_UNPARSED_ARGUMENTS}")
	endif()
	if(arg_RUNNER STREQUAL "addon")
		set(runner tandemix_addon_runner tandemix_zqsystem)
	elseif(arg_RUNNER STREQUAL "frontend")
		set(runner tandemix_evdev_runner)
	elseif(arg_RUNNER STREQUAL "replay")
		set(runner tandemix_replay_runner tandemix_zqsystem)
	elseif(arg_RUNNER STREQUAL "recording")
		set(runner tandemix_recording_runner)
	else()
		message(FATAL_ERROR "tandemix_link_filter(${target}): RUNNER must be "
			"addon, frontend, replay or recording, not '${arg_RUNNER}'")
	endif()
	if(NOT arg_SETTINGS)
		set(arg_SETTINGS tandemix_builtin_settings)
	endif()

	# A module keeps only what it references from a static library, and
	# nothing references its entry point: it takes the objects themselves.
	get_target_property(type ${target} TYPE)
	if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
		set(logic tandemix_filter_objects)
	else()
		set(logic tandemix_logic)
	endif()
	target_link_libraries(${target} PRIVATE ${logic} ${arg_SETTINGS} ${runner})
endfunction()
