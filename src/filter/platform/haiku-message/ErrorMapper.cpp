/*
 * Haiku's errno emulation for build hosts, with its tables filled before
 * main().
 *
 * Code built against Haiku's build-host headers reads and writes errno
 * through Haiku's error codes; errors.cpp translates between them and the
 * host's through two tables that it fills on first use, without a lock. Two
 * threads that touch errno for the first time at once (two shell-command
 * runners, say) would fill them together and corrupt them. Built into this
 * file, the tables are constructed first and filled right after, during
 * static initialization, while there is only one thread.
 */


#include "errors.cpp"


namespace {

struct ErrorMapsFiller {
	ErrorMapsFiller()
	{
		_haiku_to_host_error(0);
	}
};

ErrorMapsFiller sErrorMapsFiller;

}	// namespace
