#pragma once

#include "Tessel/util/JSON.h"

#include <deque>
#include <string>

namespace util
{

// Turns a visited JSON value into text: compact (no white space) or pretty (line feeds and
// tab indentation). String values come out as pure ASCII with \u escapes.
class JSONWriter : public detail::JsonVisitor
{
public:
    explicit JSONWriter(bool pretty);

    void visit(const std::string& name) override;
    void visit(const std::string& name, bool value) override;
    void visit(const std::string& name, double floating, long long integral) override;
    void visit(const std::string& name, const std::string& value) override;
    void startObject(const std::string& name) override;
    void endObject() override;
    void startArray(const std::string& name) override;
    void endArray() override;

    std::string getText() const& { return m_text; }
    std::string getText() && { return std::move(m_text); }

private:
    struct Level
    {
        int kind; // 0 the root, JSON::TYPE_ARRAY or JSON::TYPE_OBJECT
        bool first;
    };

    void separatorAndName(const std::string& name);
    void newLine();
    void open(int kind, char bracket, const std::string& name);
    void close(char bracket);

    std::deque<Level> m_levels;
    std::string m_text;
    bool m_pretty;
};

} // namespace util
