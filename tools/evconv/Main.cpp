/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// tandemix-evconv: converts input events between evemu text and the raw
// records interception-tools pass between programs, both ways.


#include <CLI/CLI.hpp>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "EvemuLine.h"
#include "EvemuText.h"
#include "RawEventReader.h"
#include "WriteAll.h"


#ifndef TANDEMIX_VERSION
// Turns a subcommand into one of two conversions and runs it as a loop of reading, converting and
// writing until the input ends. One direction feeds text chunks to a parser that appends events to
// a vector; the other lets a reader gather whole records and appends each as text. Both loops
// clear their output buffer after a successful write, wait in poll when the input would block, and
// return the exit status that main hands back. Events go to standard output and messages to
// standard error, so the two don't mix in a pipe.
#	define TANDEMIX_VERSION "unknown"
#endif

static const char* const kProgram = "tandemix-evconv";

static const int kFailed = 1;
static const int kBadInput = 2;

static const size_t kTextChunkSize = 64 * 1024;
static const size_t kErrorsShown = 20;


static const char* const kDescription =
	"Converts input events between evemu text, as evemu-record(1) writes "
	"it, and raw struct input_event records, as the kernel hands them out "
	"and interception-tools pass them from program to program. Record a "
	"device with evemu-record, turn the recording into raw events, pipe "
	"them through an interception-tools plugin such as tandemix-evdev, and "
	"read what applications would get.";

static const char* const kFooter =
	"\nto-raw reads evemu text, one event a line, as in\n"
	"  E: SECONDS.MICROSECONDS TYPE CODE VALUE\n"
	"with TYPE and CODE in hexadecimal and VALUE in decimal, optionally "
	"followed by a comment starting with #. The device description "
	"evemu-record writes first (lines starting with #, N:, I:, P:, B:, A:, "
	"L: or S:) and blank lines are skipped. A malformed line, or one longer "
	"than 64 KB, is reported with its file and line number as soon as it is "
	"read (the first 20, then how many more there were), and nothing after "
	"it is written.\n\n"
	"to-text writes each event as evemu-record does, with the names of its "
	"type and code in a comment; only microseconds that do not fit in 32 "
	"bits, which no kernel sends, are written whole, where evemu-record "
	"would cut them, so that every record reads back the same. Bytes left "
	"over at the end that make no "
	"whole record are reported after every whole one is written.\n\n"
	"Both write what they have read at once, so a live stream can be piped "
	"through.\n\n"
	"Examples:\n"
	"  evemu-record /dev/input/event5 > mouse.events\n\n"
	"  tandemix-evconv to-raw mouse.events | tandemix-evdev | "
	"tandemix-evconv to-text\n\n"
	"  interception /dev/input/event5 | tandemix-evconv to-text\n\n"
	"Exit status:\n"
	"0 on success, 1 when reading or writing fails, 2 for "
	"malformed input, an input file that cannot be opened, or a bad command "
	"line.";


// Returns -1 after printing the reason when the file cannot be opened. The name is set in either
// case, because the conversions put it in front of their messages.
static int
OpenInput(const std::string& path, std::string* name)
{
	if (path == "-") {
		*name = "<stdin>";
		return STDIN_FILENO;
	}
	*name = path;
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		std::cerr << path << ": cannot be opened: " << strerror(errno) << "\n";
	return fd;
}


// Standard input may come non-blocking from whatever started the program.
static bool
WaitForInput(int fd)
{
	// The timeout of -1 waits without limit. A hangup or an error on the descriptor also ends the
	// wait with true, and the caller's next read then finds out which it was.
	struct pollfd poller = { fd, POLLIN, 0 };
	while (poll(&poller, 1, -1) < 0) {
		// A signal only restarts the wait. Other failures return with errno still set by poll,
		// which the callers report.
		if (errno != EINTR)
			return false;
	}
	return true;
}


static bool
WriteOutput(const void* bytes, size_t size)
{
	if (WriteAll(STDOUT_FILENO, bytes, size))
		return true;
	std::cerr << kProgram << ": cannot write the output: " << strerror(errno)
		<< "\n";
	return false;
}


// The error is passed in instead of read from errno, since RawEventReader keeps its own. The
// result is the exit status, so callers can return it directly.
static int
ReadFailed(const std::string& name, int error)
{
	std::cerr << name << ": cannot be read: " << strerror(error) << "\n";
	return kFailed;
}


// Every read is converted and written at once, so that a live recording
// piped through comes out as it happens, and a file in large writes.
// Errors go to standard error as they are found, so that a live stream
// shows them at once; only the first kErrorsShown, and then how many more:
// text with a million bad lines is most often not evemu text at all.
static void
ShowNewErrors(const EvemuTextParser& parser, size_t* shown)
{
	// The caller keeps the count between calls, so each message is printed once. This relies on
	// the parser leaving earlier entries of Errors() in place.
	const std::vector<std::string>& errors = parser.Errors();
	for (; *shown < errors.size(); (*shown)++)
		std::cerr << errors[*shown] << "\n";
}


static int
TextToRaw(int fd, const std::string& name)
{
	EvemuTextParser parser(name, kErrorsShown);
	size_t shown = 0;
	std::vector<char> chunk(kTextChunkSize);
	std::vector<input_event> events;
	for (;;) {
		ssize_t bytesRead = read(fd, chunk.data(), chunk.size());
		if (bytesRead < 0) {
			if (errno == EINTR)
				continue;
			// When the wait itself fails, control falls through and the errno reported is the one
			// from poll.
			if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitForInput(fd))
				continue;
			return ReadFailed(name, errno);
		}
		// A read of 0 bytes is the end of the input. Finish can still add events or errors, so the
		// loop leaves only after the write and the report below.
		if (bytesRead == 0)
			parser.Finish(&events);
		else
			parser.Feed(std::string_view(chunk.data(), (size_t)bytesRead),
				&events);
		// Records go out as they lie in memory, with the platform's own layout: on x86-64 Linux an
		// input_event has 24 bytes, so 3 events make 72.
		if (!events.empty()
			&& !WriteOutput(events.data(), events.size() * sizeof(input_event)))
			return kFailed;
		events.clear();
		ShowNewErrors(parser, &shown);
		if (bytesRead == 0)
			break;
	}

	// ErrorCount goes on counting past the messages kept: with 25 errors and 20 shown, this says
	// "5 more errors".
	if (parser.ErrorCount() > shown) {
		size_t hidden = parser.ErrorCount() - shown;
		std::cerr << name << ": ... and " << hidden << " more "
			<< (hidden == 1 ? "error" : "errors") << "\n";
	}
	// A malformed line does not end the loop, so the input is read to its end and the count is
	// complete before the status is chosen.
	return parser.Failed() ? kBadInput : 0;
}


static int
RawToText(int fd, const std::string& name)
{
	RawEventReader reader;
	EvemuTextWriter writer;
	std::string text;
	for (;;) {
		RawEventReader::Status status = reader.Read(fd);
		if (status == RawEventReader::kEndOfFile)
			break;
		if (status == RawEventReader::kWouldBlock) {
			if (WaitForInput(fd))
				continue;
			// Here the failure came from poll, so errno holds it; a failed read is reported from
			// reader.Error() instead.
			return ReadFailed(name, errno);
		}
		if (status == RawEventReader::kError)
			return ReadFailed(name, reader.Error());

		for (size_t i = 0; i < reader.CountEvents(); i++)
			writer.Append(reader.Events()[i], &text);
		if (!WriteOutput(text.data(), text.size()))
			return kFailed;
		text.clear();
	}

	// With records of 24 bytes, an input of 50 bytes gives two events and leaves 2 bytes here.
	if (reader.PendingBytes() > 0) {
		std::cerr << name << ": " << reader.PendingBytes() << " bytes left "
			"over at the end, not a whole event (an event record is "
			<< sizeof(input_event) << " bytes)\n";
		return kBadInput;
	}
	return 0;
}


int
main(int argc, char** argv)
{
	CLI::App app(kDescription, kProgram);
	app.footer(kFooter);
	app.set_version_flag("--version",
		std::string(kProgram) + " " + TANDEMIX_VERSION,
		"Print the version and exit");
	app.require_subcommand(1);

	// CLI11 keeps a reference to this string and writes FILE into it while parsing, so it has to
	// outlive the parse. Without FILE it stays "-", which OpenInput takes as standard input.
	std::string textPath = "-";
	CLI::App* toRaw = app.add_subcommand("to-raw", "Convert evemu text from "
		"FILE or standard input to raw events on standard output");
	toRaw->add_option("FILE", textPath, "Evemu text, - for standard input "
		"(the default)")->type_name("");

	std::string rawPath = "-";
	CLI::App* toText = app.add_subcommand("to-text", "Convert raw events from "
		"FILE or standard input to evemu text on standard output");
	toText->add_option("FILE", rawPath, "Raw events, - for standard input "
		"(the default)")->type_name("");

	// CLI11 would only say that a subcommand is required.
	for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; i++) {
		// Options are passed over, and the first other argument must be a subcommand. The break
		// below then stops the search, so in "to-raw mouse.events" the file name is not checked.
		if (argv[i][0] == '-')
			continue;
		if (strcmp(argv[i], "to-raw") != 0 && strcmp(argv[i], "to-text") != 0) {
			std::cerr << kProgram << ": unknown subcommand \""
				<< EscapedText(argv[i], 40) << "\"; the subcommands are "
				"to-raw and to-text\nRun with --help for more information.\n";
			return kBadInput;
		}
		break;
	}

	int exitStatus;
	if (!ParseCommandLine(app, argc, argv, kBadInput, &exitStatus))
		return exitStatus;

	// Exactly one subcommand is required, so when it is not to-raw it is to-text.
	bool textToRaw = toRaw->parsed();
	std::string name;
	int fd = OpenInput(textToRaw ? textPath : rawPath, &name);
	if (fd < 0)
		return kBadInput;
	int status = textToRaw ? TextToRaw(fd, name) : RawToText(fd, name);
	if (fd != STDIN_FILENO)
		close(fd);
	return status;
}
