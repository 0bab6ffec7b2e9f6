# tandemix_link_filter(TARGET [SETTINGS BLOCK])
#
# Links the filter logic into a program, with exactly one settings block:
# tandemix_builtin_settings, the block the add-on is built with, unless
# SETTINGS names another (see tandemix_add_settings_block in
# src/filter/CMakeLists.txt). Blocks are object files, so what else the
# program links, and in which order, never changes which block it gets.
function(tandemix_link_filter target)
	cmake_parse_arguments(PARSE_ARGV 1 arg "" "SETTINGS" "")
	if(arg_UNPARSED_ARGUMENTS)
		message(FATAL_ERROR "tandemix_link_filter(${target}): unknown "
			"arguments ${arg_UNPARSED_ARGUMENTS}")
	endif()
	if(NOT arg_SETTINGS)
		set(arg_SETTINGS tandemix_builtin_settings)
	endif()
	target_link_libraries(${target} PRIVATE tandemix_logic ${arg_SETTINGS})
endfunction()
