/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RAW_EVENT_READER_H
#define _RAW_EVENT_READER_H


#include <linux/input.h>

#include <stddef.h>

#include <memory>


// Reads raw struct input_event records, as interception-tools and the
// kernel write them, from a file descriptor in large reads. A pipe may split
// a record between two reads: the bytes of a partial record are kept and
// completed by the next read. Each call hands out the whole records it
// completed, in place, valid until the next call. The buffer is not cleared
// when it is made: a large one takes memory only as far as reads fill it.
class RawEventReader {
public:
			enum Status {
				kData,
					// read some bytes; CountEvents() may still be 0
				kEndOfFile,
				kWouldBlock,
					// a non-blocking descriptor has nothing to read
				kError
					// Error() is the errno of the failed read
			};

	static	const size_t		kDefaultCapacity = 4096;
									// records per read

								RawEventReader(
									size_t capacity = kDefaultCapacity);

			Status				Read(int fd);
									// one read(2), retried on EINTR
			size_t				Feed(const void* bytes, size_t size);
									// takes bytes from memory in place of a
									// read, as many as fit (at least one
									// record's worth when size allows);
									// returns how many it took

			const input_event*	Events() const
									{ return fBuffer.get(); }
			size_t				CountEvents() const
									{ return fEventCount; }
			size_t				PendingBytes() const;
									// of a partial record, carried to the
									// next call; at the end of the input
									// these are left over
			int					Error() const
									{ return fError; }

private:
			char*				_Free(size_t* size);
			void				_Filled(size_t size);

			std::unique_ptr<input_event[]> fBuffer;
			size_t				fCapacity;
			size_t				fBytes;
			size_t				fEventCount;
			int					fError;
};


#endif	// _RAW_EVENT_READER_H
