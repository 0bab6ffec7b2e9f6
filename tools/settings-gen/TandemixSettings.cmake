# tandemix_generate_settings(SETTINGS_FILE OUTPUT_DIR OUTPUT_VARIABLE)
#
# Adds a build step that validates SETTINGS_FILE and writes
# OUTPUT_DIR/BuiltinSettings.h from it with tandemix-settings-gen; the step
# runs again whenever the file changes. A target that compiles against
# OUTPUT_DIR must list the header (returned in OUTPUT_VARIABLE) among its
# sources, in the directory that calls this, so that it is written first. A
# file the loader rejects stops the build with the loader's message; its
# warnings are shown, and with -DTANDEMIX_SETTINGS_STRICT=ON stop it too.
function(tandemix_generate_settings settingsFile outputDir outputVariable)
	if(NOT EXISTS "${settingsFile}")
		message(FATAL_ERROR "Tandemix settings file ${settingsFile} does not exist")
	endif()
	if(CMAKE_CROSSCOMPILING)
		message(FATAL_ERROR "The settings generator cannot run on this build "
			"host when cross-compiling. Generate the header on the host with "
			"'tandemix-settings-gen ${settingsFile} BuiltinSettings.h' and "
			"configure with -DTANDEMIX_SETTINGS_HEADER=path/BuiltinSettings.h.")
	endif()

	file(MAKE_DIRECTORY "${outputDir}")
	set(header "${outputDir}/BuiltinSettings.h")
	set(strict "")
	if(TANDEMIX_SETTINGS_STRICT)
		set(strict --strict)
	endif()
	add_custom_command(
		OUTPUT "${header}"
		COMMAND tandemix-settings-gen ${strict} "${settingsFile}" "${header}"
		DEPENDS tandemix-settings-gen "${settingsFile}"
		COMMENT "Generating the built-in settings from ${settingsFile}"
		VERBATIM)
	set(${outputVariable} "${header}" PARENT_SCOPE)
endfunction()
