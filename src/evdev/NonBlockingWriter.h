/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _NON_BLOCKING_WRITER_H
#define _NON_BLOCKING_WRITER_H


#include <stddef.h>
#include <sys/types.h>


/*!	Writes to a descriptor without ever waiting for its reader. A pipe,
	FIFO or terminal is opened again as a file of its own that does not
	block, so that whoever shares the descriptor (udevmon shares its
	standard error with every program of a job) keeps it as it was; a
	socket is sent to without waiting; a regular file never makes a writer
	wait. Anything else is switched to not blocking.
*/
class NonBlockingWriter {
public:
								NonBlockingWriter();
								~NonBlockingWriter();

			// Takes \a fd (not closed here); false with errno when it cannot
			// be set up.
			bool				Open(int fd);

			// One write of as much as the descriptor takes now: the bytes
			// written, 0 when it takes nothing now, -1 with errno on an
			// error (EPIPE when nobody reads any more).
			ssize_t				Write(const void* bytes, size_t size);

			// What to poll for POLLOUT.
			int					FD() const { return fFD; }

private:
			int					fFD;
			int					fOwnFD;
				// the descriptor opened again, closed here
			bool				fSocket;
};


#endif	// _NON_BLOCKING_WRITER_H
