# Golden traces: every NAME.jsonl here is replayed with
#   tandemix-replay --format jsonl --state [--settings NAME.settings.json]
#       [the options in NAME.options, one a line]
# and its output compared with NAME.expected.jsonl. When NAME.expected.err
# exists, the run is expected to fail: its standard error and exit status
# are compared with that file; otherwise the run must succeed with nothing
# on standard error.
#
# To rewrite the expected files from what the tool does now:
#   TANDEMIX_UPDATE_GOLDEN=1 ctest --test-dir BUILD -R golden
# then read every changed file against the intended behaviour before keeping
# it: the expected files say what the filter must do, not what it did.

set(TANDEMIX_TRACE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB TANDEMIX_GOLDEN_TRACES CONFIGURE_DEPENDS ${TANDEMIX_TRACE_DIR}/*.jsonl)
list(FILTER TANDEMIX_GOLDEN_TRACES EXCLUDE REGEX "\\.expected\\.jsonl$")

foreach(trace ${TANDEMIX_GOLDEN_TRACES})
	get_filename_component(name ${trace} NAME_WE)
	add_test(NAME golden.${name}
		COMMAND ${CMAKE_COMMAND}
			-DTOOL=$<TARGET_FILE:tandemix-replay>
			-DTRACE_DIR=${TANDEMIX_TRACE_DIR}
			-DNAME=${name}
			-DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/golden
			-P ${TANDEMIX_TRACE_DIR}/RunGoldenTrace.cmake)
endforeach()
