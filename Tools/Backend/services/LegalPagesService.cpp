// The game's own web site as far as its legal pages go: the privacy policy and the terms of
// service, reached through the game's link addresses ("/links/go?...&page=privacy", the long
// form "/links/full?...") and by their own paths. Other pages of the site are not kept here.
#include "Tools/Backend/Router.h"

#include <string>

namespace backend
{
namespace
{
struct LegalPage
{
    const char* page;
    const char* title;
    const char* background;
    const char* text;
};

// The pages' background colours tell them apart on screen.
constexpr LegalPage kPages[] = {
    {"privacy", "Privacy policy", "#1e3a8a",
        "Cobblecart keeps your progress, purchases and the answers you give to its questions about your data. "
        "You can read and change them, and ask for your account to be erased, from the privacy page of your account."},
    {"terms", "Terms of service", "#581c87",
        "By playing Cobblecart you accept these terms. Purchases are for use in the game only. "
        "Accept them in the game's terms dialog."},
};

Response pageOf(const std::string& name)
{
    for (const LegalPage& page : kPages)
        if (name == page.page)
            return Text(200, "text/html; charset=utf-8",
                std::string("<!DOCTYPE html><html><head><meta name=\"viewport\" content=\"width=device-width\"><title>") + page.title +
                    "</title></head><body id=\"" + page.page + "\" style=\"margin:0;padding:24px;background:" + page.background +
                    ";color:#fff;font-family:sans-serif\"><h1>" + page.title + "</h1><p>" + page.text + "</p></body></html>");
    return Text(404, "text/html; charset=utf-8", "<!DOCTYPE html><html><body><h1 id=\"missing\">No such page</h1></body></html>");
}

Response linkedPage(Exchange& ex)
{
    return pageOf(ex.Query("page"));
}

Response namedPage(Exchange& ex)
{
    return pageOf(ex.Group(1));
}
}

void RegisterLegalPagesService(Router& router)
{
    router.Add("GET", "/links/(?:go|full)", linkedPage);
    router.Add("GET", "/legal/(privacy|terms)", namedPage);
}
}
