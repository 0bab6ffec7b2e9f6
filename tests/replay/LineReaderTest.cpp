/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LineReader.h"


static std::vector<std::string>
ReadAll(LineReader& input)
{
	std::vector<std::string> lines;
	std::string line;
	while (input.ReadLine(&line))
		lines.push_back(line);
	EXPECT_FALSE(input.ReadLine(&line));
	return lines;
}


// Every text read from memory and from a file, whose reads come in pieces
// of 64 KB: lines that end on a piece's last byte, and lines across pieces.
TEST(LineReader, ReadsTheSameLinesFromMemoryAndFromAFile)
{
	const size_t piece = 65536;
	struct Case {
		std::string	text;
		std::vector<std::string> lines;
	};
	const std::string nul("a\0b", 3);
	const Case cases[] = {
		{ "", {} },
		{ "a", { "a" } },
		{ "a\n", { "a" } },
		{ "a\nb", { "a", "b" } },
		{ "\n\n", { "", "" } },
		{ "a\r\n\n b\n", { "a\r", "", " b" } },
		{ nul + "\n" + nul, { nul, nul } },
		{ std::string(piece - 1, 'x') + "\ny\n",
			{ std::string(piece - 1, 'x'), "y" } },
		{ std::string(piece, 'x') + "\ny",
			{ std::string(piece, 'x'), "y" } },
		{ "a\n" + std::string(3 * piece + 5, 'x') + "\nb\n",
			{ "a", std::string(3 * piece + 5, 'x'), "b" } },
	};

	char path[] = "/tmp/tandemix-line-reader-XXXXXX";
	int descriptor = mkstemp(path);
	ASSERT_GE(descriptor, 0);
	unlink(path);
	for (const Case& row : cases) {
		std::string context = row.text.substr(0, 20);
		LineReader memory(row.text);
		EXPECT_EQ(ReadAll(memory), row.lines) << context;
		EXPECT_EQ(memory.Error(), 0);

		ASSERT_EQ(ftruncate(descriptor, 0), 0);
		ASSERT_EQ(pwrite(descriptor, row.text.data(), row.text.size(), 0),
			(ssize_t)row.text.size());
		ASSERT_EQ(lseek(descriptor, 0, SEEK_SET), 0);
		LineReader file(descriptor);
		EXPECT_EQ(ReadAll(file), row.lines) << context;
		EXPECT_EQ(file.Error(), 0);
	}
	close(descriptor);
}


// A file that opens but cannot be read gives no line, and says why.
TEST(LineReader, TellsAFailedReadFromTheEnd)
{
	struct Case {
		const char*	path;
		int			error;
	};
	const Case cases[] = {
		{ "/tmp", EISDIR },
		{ "/proc/self/mem", EIO },
		{ "/dev/null", 0 },
	};
	for (const Case& row : cases) {
		int descriptor = open(row.path, O_RDONLY);
		ASSERT_GE(descriptor, 0) << row.path;
		LineReader input(descriptor);
		std::string line = "left over";
		EXPECT_FALSE(input.ReadLine(&line)) << row.path;
		EXPECT_EQ(line, "") << row.path;
		EXPECT_EQ(input.Error(), row.error) << row.path;
		close(descriptor);
	}
}


// A line longer than the longest stops the reading there, from memory and
// from a file alike, across pieces too; lines up to the longest are read.
TEST(LineReader, StopsAtALineTooLong)
{
	const size_t piece = 65536;
	struct Case {
		std::string	text;
		size_t		maxLength;
		std::vector<std::string> lines;
			// before the line too long
		bool		tooLong;
	};
	const Case cases[] = {
		{ "abcd\nabcde\nx\n", 4, { "abcd" }, true },
		{ "abcd\nabcd", 4, { "abcd", "abcd" }, false },
		{ "abcde", 4, {}, true },
		{ "\n\nabcde\nx\n", 4, { "", "" }, true },
		{ std::string(piece, 'x') + "\n" + std::string(piece + 1, 'y') + "\n",
			piece, { std::string(piece, 'x') }, true },
		{ "a\n" + std::string(3 * piece, 'y'), 2 * piece, { "a" }, true },
	};

	char path[] = "/tmp/tandemix-line-reader-XXXXXX";
	int descriptor = mkstemp(path);
	ASSERT_GE(descriptor, 0);
	unlink(path);
	for (const Case& row : cases) {
		std::string context = row.text.substr(0, 20);
		LineReader memory(row.text, row.maxLength);
		EXPECT_EQ(ReadAll(memory), row.lines) << context;
		EXPECT_EQ(memory.LineTooLong(), row.tooLong) << context;
		EXPECT_EQ(memory.Error(), 0);

		ASSERT_EQ(ftruncate(descriptor, 0), 0);
		ASSERT_EQ(pwrite(descriptor, row.text.data(), row.text.size(), 0),
			(ssize_t)row.text.size());
		ASSERT_EQ(lseek(descriptor, 0, SEEK_SET), 0);
		LineReader file(descriptor, row.maxLength);
		EXPECT_EQ(ReadAll(file), row.lines) << context;
		EXPECT_EQ(file.LineTooLong(), row.tooLong) << context;
		EXPECT_EQ(file.Error(), 0);
	}
	close(descriptor);

	// Input that never ends a line ends all the same.
	int zero = open("/dev/zero", O_RDONLY);
	ASSERT_GE(zero, 0);
	LineReader endless(zero);
	std::string line = "left over";
	EXPECT_FALSE(endless.ReadLine(&line));
	EXPECT_EQ(line, "");
	EXPECT_TRUE(endless.LineTooLong());
	EXPECT_EQ(endless.MaxLength(), kMaxLineLength);
	close(zero);
}
