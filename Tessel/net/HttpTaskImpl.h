#pragma once

#include "Platform/Net/URLRequest.h"
#include "Tessel/lang/Mutex.h"
#include "Tessel/net/HttpTypes.h"

#include <functional>
#include <memory>

namespace plat
{
class URLSessionDataTask;
}

namespace net
{

struct AsyncHttpRequestImpl
{
    plat::URLRequest request;
    lang::Mutex callbackLock;
    std::function<void(const void*, unsigned long)> receiver;
    std::function<void(HttpResponse&&)> then;
    std::function<void(HttpError&&)> fail;
};

struct HttpTaskImpl
{
    plat::URLRequest request;
    std::shared_ptr<plat::URLSessionDataTask> dataTask;
    HttpResponse response;
    lang::Mutex callbackLock;
    std::function<void(const void*, unsigned long)> receiver;
    std::function<void(HttpResponse&&)> then;
    std::function<void(HttpError&&)> fail;
    Progress progress;
};

} // namespace net
