# Writes the table of Haiku key codes and the Linux key codes they stand for,
# from haiku-keys.tsv, as C++ source. Run as
#   cmake -DINPUT=haiku-keys.tsv -DOUTPUT=HaikuKeyTable.cpp -P HaikuKeyTable.cmake
# The file has a header line and comment lines starting with #; each other
# line is: Haiku key code (hex), Linux code (decimal), Linux name, key name.

# The lines as a list. A backslash, a semicolon or a square bracket in a line
# would escape, split or join the list's entries (the key names of
# KEY_BACKSLASH, KEY_LEFTBRACE and KEY_RIGHTBRACE are such characters), so
# they become other characters first: only the first three fields are used,
# and none holds one.
file(READ ${INPUT} content)
string(REPLACE "\\" "/" content "${content}")
string(REPLACE ";" "," content "${content}")
string(REPLACE "[" "(" content "${content}")
string(REPLACE "]" ")" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(entries "")
set(lineNumber 0)
foreach(line IN LISTS lines)
	math(EXPR lineNumber "${lineNumber} + 1")
	if(line MATCHES "^#" OR line MATCHES "^haiku_key\t" OR line STREQUAL "")
		continue()
	endif()
	if(NOT line MATCHES "^(0x[0-9a-fA-F]+)\t([0-9]+)\t(KEY_[A-Z0-9_]+)\t")
		message(FATAL_ERROR "${INPUT}:${lineNumber}: expected a Haiku key "
			"code, a Linux code and its name, separated by tabs: ${line}")
	endif()
	string(APPEND entries
		"\t{ ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, \"${CMAKE_MATCH_3}\" },\n")
endforeach()

file(WRITE ${OUTPUT}.tmp "// Written by HaikuKeyTable.cmake from haiku-keys.tsv; do not edit.

#include \"HaikuKeys.h\"


const HaikuKey kHaikuKeys[] = {
${entries}};

const size_t kHaikuKeyCount = sizeof(kHaikuKeys) / sizeof(kHaikuKeys[0]);
")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.tmp
	${OUTPUT})
file(REMOVE ${OUTPUT}.tmp)
