#include "SMCExchange.h"

std::uint32_t exchangeSMCRecord(SMCConnection &connection, const SMCKeyRecord &request, SMCKeyRecord &reply)
{
    reply = SMCKeyRecord();
    std::size_t outputSize = SMCKeyRecord::size;
    const std::uint32_t status = connection.callStructMethod(SMCKeyRecord::selector, request.bytes().data(),
                                                             SMCKeyRecord::size, reply.bytes().data(), outputSize);
    if (status != SMCStatus::success)
        return status;
    if (outputSize < SMCKeyRecord::size)
        return SMCStatus::underrun;
    return SMCStatus::success;
}
