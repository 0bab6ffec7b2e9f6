# The event-sequence generator and the invariant checker, shared by the
# random-sequence test and the fuzzers, which link the recording shell runner
# (tandemix_link_filter's RUNNER recording).
if(NOT TARGET tandemix_invariants)
	add_library(tandemix_invariants STATIC
		${CMAKE_CURRENT_LIST_DIR}/EventInvariants.cpp
		${CMAKE_CURRENT_LIST_DIR}/EventSession.cpp
	)
	target_include_directories(tandemix_invariants PUBLIC
		${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
	target_compile_options(tandemix_invariants PRIVATE ${TANDEMIX_WARNINGS})
	target_link_libraries(tandemix_invariants PUBLIC tandemix_logic)
endif()
