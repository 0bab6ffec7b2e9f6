# The event-sequence generator, the invariant checker and the recording shell
# runner, shared by the random-sequence test and the fuzzer. Whatever links
# this library runs no shell command: its Zqsystem() only records.
if(NOT TARGET tandemix_invariants)
	add_library(tandemix_invariants STATIC
		${CMAKE_CURRENT_LIST_DIR}/EventInvariants.cpp
		${CMAKE_CURRENT_LIST_DIR}/EventSession.cpp
		${CMAKE_CURRENT_LIST_DIR}/RecordingZqsystem.cpp
	)
	target_include_directories(tandemix_invariants PUBLIC
		${CMAKE_CURRENT_LIST_DIR})
	target_compile_options(tandemix_invariants PRIVATE ${TANDEMIX_WARNINGS})
	target_link_libraries(tandemix_invariants PUBLIC tandemix_logic)
endif()
