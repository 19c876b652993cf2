#pragma once

#include "SMCConnection.h"
#include "SMCKeyRecord.h"

#include <cstdint>

// One exchange of a record for a reply. A call that succeeds with a reply shorter than a record
// fails with `SMCStatus::underrun`, so a partial reply is never read.
std::uint32_t exchangeSMCRecord(SMCConnection &connection, const SMCKeyRecord &request, SMCKeyRecord &reply);
