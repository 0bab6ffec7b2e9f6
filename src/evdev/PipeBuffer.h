/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _PIPE_BUFFER_H
#define _PIPE_BUFFER_H


#include <stddef.h>


// What the program asks of the pipes it reads from and writes to: a pipe of
// the kernel's default 64 KiB takes a batch of records in many small steps.
static const size_t kPipeBufferSize = 1 << 20;


/*!	Makes the pipe of \a fd hold at least \a size bytes, or as much as an
	unprivileged process may (/proc/sys/fs/pipe-max-size), where it holds
	less. Anything else than a pipe, and a pipe that cannot grow, is left as
	it is: the program works with any pipe, only slower. Returns the pipe's
	size afterwards, 0 for what is no pipe.
*/
size_t RaisePipeBuffer(int fd, size_t size = kPipeBufferSize);


#endif	// _PIPE_BUFFER_H
