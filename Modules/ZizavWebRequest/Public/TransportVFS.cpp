#include "Modules/ZizavWebRequest/Public/TransportVFS.h"

#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"
#include "Modules/ZizavWebRequest/Public/WebRequestError.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <strings.h>

namespace
{
constexpr size_t kFileSchemeLength = 7; // "file://"
constexpr size_t kLocalHostLength = 9;  // "localhost" and "127.0.0.1"
constexpr std::uint64_t kVFSBlockSize = 32768;

bool StartsWithLocalHost(const char* text)
{
    return strncasecmp(text, "localhost", kLocalHostLength) == 0 || strncasecmp(text, "127.0.0.1", kLocalHostLength) == 0;
}
}

bool IsLocalFileUrl(const char* url)
{
    if (url == nullptr || strncasecmp(url, "file://", kFileSchemeLength) != 0)
        return false;
    const char* rest = url + kFileSchemeLength;
    if (rest[0] == '/')
        return rest[1] != '/';
    return StartsWithLocalHost(rest);
}

std::int32_t TransportVFS::GetError() const
{
    return m_Aborted ? kWebErrorAborted : kWebErrorOK;
}

std::int32_t TransportVFS::Send(TransportRequest& record)
{
    if (m_Aborted)
        return kWebErrorAborted;
    if (record.method != 0)
        return kWebErrorInvalidMethod;

    const char* path = record.url.c_str();
    if (strncasecmp(path, "file://", kFileSchemeLength) == 0)
    {
        path += kFileSchemeLength;
        if (StartsWithLocalHost(path))
            path += kLocalHostLength;
    }

    FileSystemEntry file;
    GetFileSystem().MakeEntry(file, path);
    if (file.accessorHandler == nullptr || !file.accessorHandler->Open(file, kFileReadPermission, 0))
    {
        m_StatusCode = 404;
        return kWebErrorGenericHttpError;
    }
    m_StatusCode = 200;
    std::uint64_t remaining = file.accessorHandler->Size(file);
    if (record.maximumResponseLength != 0 && remaining > record.maximumResponseLength)
    {
        file.accessorHandler->Close(file);
        return kWebErrorResponseTooLarge;
    }
    DownloadHandler* download = record.download;
    if (download != nullptr)
        download->ReceiveContentLength(std::uint32_t(remaining));

    std::uint8_t buffer[kVFSBlockSize];
    while (remaining > 0)
    {
        std::uint64_t read = 0;
        if (!file.accessorHandler->Read(file, std::min(remaining, kVFSBlockSize), buffer, &read))
            break;
        if (m_Aborted)
        {
            file.accessorHandler->Close(file);
            return kWebErrorAborted;
        }
        if (download != nullptr && download->ReceiveData(buffer, std::uint32_t(read)) < read)
            m_Aborted = true;
        remaining -= read;
        if (read == 0)
            break;
    }
    file.accessorHandler->Close(file);
    return remaining > 0 ? kWebErrorReadError : kWebErrorOK;
}
