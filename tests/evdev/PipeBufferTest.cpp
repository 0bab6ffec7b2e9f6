/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "PipeBuffer.h"
#include "ShellSupport.h"


namespace {


size_t
PipeMaxSize()
{
	std::ifstream file("/proc/sys/fs/pipe-max-size");
	size_t size = 0;
	file >> size;
	return size;
}


class PipeBufferTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(pipe2(fPipe, O_CLOEXEC), 0);
	}

	void TearDown() override
	{
		close(fPipe[0]);
		close(fPipe[1]);
	}

	int					fPipe[2];
};


TEST_F(PipeBufferTest, GrowsAPipeFromEitherEndAndNeverShrinksOne)
{
	size_t size = RaisePipeBuffer(fPipe[0], 256 * 1024);
	EXPECT_GE(size, (size_t)256 * 1024);
	EXPECT_EQ((int)size, fcntl(fPipe[1], F_GETPIPE_SZ));

	// Asked for less than it holds, it stays as it is.
	EXPECT_EQ(RaisePipeBuffer(fPipe[1], 128 * 1024), size);
	EXPECT_EQ((int)size, fcntl(fPipe[0], F_GETPIPE_SZ));
}


TEST_F(PipeBufferTest, LeavesWhatIsNoPipeAlone)
{
	TempFolder folder;
	std::string path = folder.File("file");
	int file = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
	ASSERT_GE(file, 0);
	EXPECT_EQ(RaisePipeBuffer(file), 0u);
	close(file);

	int null = open("/dev/null", O_RDWR | O_CLOEXEC);
	ASSERT_GE(null, 0);
	EXPECT_EQ(RaisePipeBuffer(null), 0u);
	close(null);
}


// A process that may not go beyond pipe-max-size gets as far as that, with
// no error: here a child that gave up root.
TEST_F(PipeBufferTest, AnUnprivilegedProcessGetsAsFarAsItMay)
{
	size_t allowed = PipeMaxSize();
	int current = fcntl(fPipe[0], F_GETPIPE_SZ);
	if (geteuid() != 0 || allowed == 0 || (size_t)current >= allowed)
		GTEST_SKIP() << "needs root, to give it up, and a pipe-max-size";

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(2);
		size_t size = RaisePipeBuffer(fPipe[0], 4 * allowed);
		_exit(size == allowed
			&& fcntl(fPipe[1], F_GETPIPE_SZ) == (int)allowed ? 0 : 1);
	}
	int status;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
}


}	// namespace
