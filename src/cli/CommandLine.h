/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _COMMAND_LINE_H
#define _COMMAND_LINE_H


#include <CLI/CLI.hpp>

#include <functional>


/*!	Parses the command line into \a app, as every program of the project
	does: --help and --version print what they print and end the program
	with status 0; a usage error is reported on standard error and ends it
	with \a usageStatus. \a check, when given, runs first and may throw a
	CLI::ParseError of its own. Returns true when the program goes on;
	otherwise false, with the status to exit with in \a exitStatus.
*/
inline bool
ParseCommandLine(CLI::App& app, int argc, char** argv, int usageStatus,
	int* exitStatus, const std::function<void()>& check = nullptr)
{
	try {
		if (check)
			check();
		app.parse(argc, argv);
	} catch (const CLI::CallForHelp& help) {
		*exitStatus = app.exit(help);
		return false;
	} catch (const CLI::CallForVersion& version) {
		*exitStatus = app.exit(version);
		return false;
	} catch (const CLI::ParseError& error) {
		app.exit(error);
		*exitStatus = usageStatus;
		return false;
	}
	return true;
}


#endif	// _COMMAND_LINE_H
