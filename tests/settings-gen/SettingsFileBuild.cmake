# Builds the add-on in a build tree of its own, first with a good settings
# file, then with a bad one: the first build must use the file's values, the
# second must stop with the loader's message and leave no settings header.
#
# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#	-DGOOD_SETTINGS=... -DBAD_SETTINGS=... -P SettingsFileBuild.cmake

set(header "${BINARY_DIR}/src/filter/settings/BuiltinSettings.h")

function(configure_with settings)
	execute_process(
		COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${BINARY_DIR}"
			-G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
			-DCMAKE_BUILD_TYPE=Debug -DTANDEMIX_WERROR=ON
			-DTANDEMIX_BUILD_TESTS=OFF -DTANDEMIX_BUILD_TOOLS=OFF
			-DTANDEMIX_BUILD_BENCH=OFF -DTANDEMIX_BUILD_FUZZ=OFF
			"-DTANDEMIX_SETTINGS=${settings}"
		RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
	if(NOT result EQUAL 0)
		message(FATAL_ERROR "configuring with ${settings} failed:\n${output}")
	endif()
endfunction()

function(build_addon resultVariable outputVariable)
	execute_process(
		COMMAND ${CMAKE_COMMAND} --build "${BINARY_DIR}" --target Tandemix
			--parallel 4
		RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
	set(${resultVariable} "${result}" PARENT_SCOPE)
	set(${outputVariable} "${output}" PARENT_SCOPE)
endfunction()

# A good file: the add-on builds with the block written from it.
configure_with("${GOOD_SETTINGS}")
build_addon(result output)
if(NOT result EQUAL 0)
	message(FATAL_ERROR "building with ${GOOD_SETTINGS} failed:\n${output}")
endif()
if(NOT EXISTS "${header}")
	message(FATAL_ERROR "no settings header at ${header}")
endif()
file(READ "${header}" text)
# Its negative factor is worth a warning, which must not stop the build.
string(REGEX MATCH "[^\n]*sample\\.json:3: warning: factorY\\[0\\][^\n]*"
	warning "${output}")
if(NOT warning)
	message(FATAL_ERROR "building with ${GOOD_SETTINGS} gave no warning for "
		"its negative factor:\n${output}")
endif()
foreach(expected "\"SYSMSG_CUT\"" "{ 0.25f, 3.0f }"
	"#define TANDEMIX_FACTORS_FOR_WHEEL\t\tfalse")
	string(FIND "${text}" "${expected}" found)
	if(found EQUAL -1)
		message(FATAL_ERROR "${header} lacks ${expected}:\n${text}")
	endif()
endforeach()

# A bad file: the build stops, with the loader's message naming the file,
# the line, the field and what is wrong.
configure_with("${BAD_SETTINGS}")
build_addon(result output)
if(result EQUAL 0)
	message(FATAL_ERROR "building with ${BAD_SETTINGS} succeeded:\n${output}")
endif()
string(REGEX MATCH "[^\n]*bad\\.json:3: double_click_speed\\[1\\][^\n]*"
	message "${output}")
if(NOT message)
	message(FATAL_ERROR "the build failed without the loader's message:\n${output}")
endif()
if(EXISTS "${header}")
	message(FATAL_ERROR "a settings header was left from the bad file")
endif()
message(STATUS "stopped as expected: ${message}")
