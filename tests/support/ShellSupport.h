/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SHELL_SUPPORT_H
#define _SHELL_SUPPORT_H


#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <stdlib.h>


// A folder of its own under /tmp for the files that shell commands write,
// removed with everything in it at the end.
class TempFolder {
public:
	TempFolder()
	{
		char folderTemplate[] = "/tmp/tandemix-test-XXXXXX";
		const char* path = mkdtemp(folderTemplate);
		if (path == NULL)
			ADD_FAILURE() << "cannot create a temporary folder";
		else
			fPath = path;
	}

	~TempFolder()
	{
		std::error_code error;
		if (!fPath.empty())
			std::filesystem::remove_all(fPath, error);
	}

	const std::string& Path() const { return fPath; }
	std::string File(const std::string& name) const
		{ return fPath + "/" + name; }

private:
	std::string			fPath;
};


inline bool
FileExists(const std::string& path)
{
	return std::filesystem::exists(path);
}


inline std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}


// Waits for a file that a command in the background writes, for up to ten
// seconds of real time. Commands write their file under another name and
// rename it, so a file that exists is complete.
inline bool
WaitForFile(const std::string& path, int seconds = 10)
{
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::seconds(seconds);
	while (!FileExists(path)) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return true;
}


// Shell snippets for command lines that run inside a folder (see InFolder()):
// one writes text into a file so that the file appears complete, the other
// waits until a file appears, for at most about the given seconds, so that a
// test that fails never leaves a command behind for long.
inline std::string
WriteCommand(const std::string& name, const std::string& text)
{
	return "printf '%s' '" + text + "' >" + name + ".part && mv " + name
		+ ".part " + name;
}


inline std::string
WaitCommand(const std::string& name, int seconds = 10)
{
	return "i=0; while [ ! -e " + name + " ] && [ $i -lt "
		+ std::to_string(seconds * 100)
		+ " ]; do sleep 0.01; i=$((i+1)); done";
}


inline std::string
InFolder(const TempFolder& folder, const std::string& commands)
{
	return "cd " + folder.Path() + " && { " + commands + "; }";
}


inline void
TouchFile(const std::string& path)
{
	std::ofstream file(path);
}


#endif	// _SHELL_SUPPORT_H
