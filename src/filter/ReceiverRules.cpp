/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ReceiverRules.h"


const ReceiverRules kHaikuReceivers = { true, true, true };
const ReceiverRules kPlainReceivers = { false, false, false };

ReceiverRules gReceivers = kHaikuReceivers;
