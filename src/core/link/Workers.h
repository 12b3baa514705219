#pragma once

// The three transfers with the logger. Each runs on the worker thread the document
// starts, owns its bit of OperationFlags and clears it as its very last step.

#include <string>
#include <string_view>

#include "model/ConfigurationStore.h"

namespace brennic {

class CArdvelSetupDoc;

void RetrieveWorker(CArdvelSetupDoc& doc);
void SendWorker(CArdvelSetupDoc& doc);
void SetDefaultWorker(CArdvelSetupDoc& doc);

// What a retrieve clears before it asks the logger anything.
void BlankForRetrieve(ConfigurationStore& store);

// Fills the serial driver table from the reply to "SerialDriver?". Entries after the
// new list keep what they held.
void ParseDriverList(std::string_view reply, ConfigurationStore& store);

// Where PcComPort points: "COMn" gives /dev/ttyS(n-1), a text starting with "/" is a
// device path. Empty when it names no port (COM0, no number).
std::string LinkDevicePath(const std::wstring& pcComPort);

}  // namespace brennic
