/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _PIPELINE_FIXTURE_H
#define _PIPELINE_FIXTURE_H


#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pipeline.h"
#include "Settings.h"
#include "StreamText.h"


// Fresh settings and filter state for each case, the pipeline's own
// options, and a way to give a chord a command.
class PipelineTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		gSettings = kBuiltinSettings;
		gState = FilterState();
	}

	static void SetCommand(int32 chord, const char* command)
	{
		strncpy(gSettings.cmd[chord], command, kCommandSize - 1);
		gSettings.cmd[chord][kCommandSize - 1] = '\0';
	}

	// Runs a whole stream through a fresh pipeline to its end, and gives
	// what came out.
	std::string Run(const std::string& input,
		const TranslatorOptions& options = TranslatorOptions())
	{
		return StreamText(RunRecords(StreamRecords(input), options,
			&fGaps), fGaps);
	}

	std::vector<InputRecord> RunRecords(
		const std::vector<InputRecord>& input,
		const TranslatorOptions& options, std::vector<size_t>* gaps)
	{
		gState = FilterState();
		OutputQueue queue;
		Pipeline pipeline(&queue);
		pipeline.SetOptions(options);
		pipeline.SetWarningHandler([this](const std::string& warning) {
			fWarnings.push_back(warning);
		});
		for (const InputRecord& record : input)
			pipeline.Process(record);
		pipeline.Finish();
		gaps->clear();
		return DrainQueue(&queue, gaps);
	}

	std::vector<size_t>		fGaps;
	std::vector<std::string> fWarnings;
};


#endif	// _PIPELINE_FIXTURE_H
