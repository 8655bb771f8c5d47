/*
 * Translates one stage of a GLSL shader into Metal source text and fills the program description
 * that goes with it. Conditionals are resolved first, then a line reader takes the top-level
 * declarations out, then a writer builds buffers, textures and stage structs and rewrites the
 * remaining code by text substitution, without a syntax tree. The scanners therefore depend on
 * layout, such as a function's brace in the first column of the next line. The order of the passes
 * matters, since later ones look for text that earlier ones leave or produce.
 */
#include "Tools/DataGen/writing/MetalShaderWriter.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace
{
// A carriage return is trimmed, so lines with CRLF ends still compare equal to '{' or '};' once
// getline has split them. A line break is not, so an argument spread over several lines keeps its
// own.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsIdentifierChar(char c)
{
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // outside ASCII can have.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Plain scanners for the writer's patterns of GLSL text: "word" characters are letters, digits
// and '_', blanks the six ASCII spaces.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsSpaceChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Like SkipWord and SkipDigits, this returns `at` unchanged when nothing matches, also for an
// index at or past the end, npos included. Callers compare the result with what they passed in to
// learn whether anything was skipped.
size_t SkipSpaces(const std::string& text, size_t at)
{
    while (at < text.size() && IsSpaceChar(text[at]))
        ++at;
    return at;
}

size_t SkipWord(const std::string& text, size_t at)
{
    while (at < text.size() && IsWordChar(text[at]))
        ++at;
    return at;
}

size_t SkipDigits(const std::string& text, size_t at)
{
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at;
}

bool HasAt(const std::string& text, size_t at, const char* part)
{
    const size_t length = std::char_traits<char>::length(part);
    // The bound is tested before the subtraction, since text.size() - at would wrap for a larger
    // `at`. An npos from an earlier step therefore gives false instead of an exception.
    return at <= text.size() && text.size() - at >= length && text.compare(at, length, part) == 0;
}

// Where the precision word at `at` (highp, mediump, lowp) ends, or npos.
size_t PrecisionEnd(const std::string& text, size_t at)
{
    // What follows the word is not looked at, so 'highpass' would match as far as 'highp'. The
    // callers demand a blank after the returned end to rule that out.
    for (const char* word : {"highp", "mediump", "lowp"})
        if (HasAt(text, at, word))
            return at + std::char_traits<char>::length(word);
    return std::string::npos;
}

// Where `part` ends when it is at `at` and blanks follow it (at least one), past them; npos else.
size_t PastWordAndSpaces(const std::string& text, size_t at, const char* part)
{
    if (!HasAt(text, at, part))
        return std::string::npos;
    const size_t end = at + std::char_traits<char>::length(part);
    const size_t next = SkipSpaces(text, end);
    return next == end ? std::string::npos : next;
}

// A declaration "[precision] type name[ [N] ];" split: false where the text is none. A leading
// precision word is the type where nothing else would be.
bool SplitDeclaration(const std::string& text, std::string& type, std::string& name, std::string& arraySize, bool& array)
{
    // 'highp float x;' succeeds in the first pass as type float, name x. 'highp x;' fails there
    // because no name is left after x, and the second pass reads it as type highp, name x.
    for (const bool withPrecision : {true, false})
    {
        size_t at = 0;
        if (withPrecision)
        {
            const size_t end = PrecisionEnd(text, 0);
            if (end == std::string::npos || (at = SkipSpaces(text, end)) == end)
                continue;
        }
        const size_t typeEnd = SkipWord(text, at);
        const size_t nameAt = SkipSpaces(text, typeEnd);
        const size_t nameEnd = SkipWord(text, nameAt);
        if (typeEnd == at || nameAt == typeEnd || nameEnd == nameAt)
            continue;
        size_t next = SkipSpaces(text, nameEnd);
        bool sized = false;
        size_t sizeAt = 0, sizeEnd = 0;
        if (HasAt(text, next, "["))
        {
            sizeAt = SkipSpaces(text, next + 1);
            sizeEnd = SkipDigits(text, sizeAt);
            const size_t close = SkipSpaces(text, sizeEnd);
            // A bracket without digits and a closing bracket leaves `next` on '[', so the
            // semicolon test below refuses the whole text. The size has to be a literal number:
            // 'x[4]' is read, 'x[COUNT]' is not.
            if (sizeEnd > sizeAt && HasAt(text, close, "]"))
            {
                sized = true;
                next = SkipSpaces(text, close + 1);
            }
        }
        if (!HasAt(text, next, ";") || next + 1 != text.size())
            continue;
        // The results are written after the last test, so the caller's variables stay untouched on
        // failure.
        type = text.substr(at, typeEnd - at);
        name = text.substr(nameAt, nameEnd - nameAt);
        array = sized;
        arraySize = sized ? text.substr(sizeAt, sizeEnd - sizeAt) : std::string();
        return true;
    }
    return false;
}

// The name of the uniform block that "layout(std140) uniform NAME" opens, blanks allowed around
// its parts; empty where the line opens none.
std::string BlockOpened(const std::string& line)
{
    // Each step moves `at` past one part or sets it to npos, which the following steps carry
    // through, so the single test at the end covers a failure in any of them.
    size_t at = HasAt(line, 0, "layout") ? SkipSpaces(line, 6) : std::string::npos;
    at = at != std::string::npos && HasAt(line, at, "(") ? SkipSpaces(line, at + 1) : std::string::npos;
    at = at != std::string::npos && HasAt(line, at, "std140") ? SkipSpaces(line, at + 6) : std::string::npos;
    at = at != std::string::npos && HasAt(line, at, ")") ? SkipSpaces(line, at + 1) : std::string::npos;
    at = at != std::string::npos ? PastWordAndSpaces(line, at, "uniform") : std::string::npos;
    // The name must run to the end of the line, so the opening brace has to stand on a later line;
    // a '{' after the name gives an empty result.
    if (at == std::string::npos || SkipWord(line, at) != line.size() || at == line.size())
        return std::string();
    return line.substr(at);
}

// "uniform [precision] sampler2D|samplerCube|sampler3D NAME;" split into its kind and name; false
// where the line declares no sampler.
bool SplitSampler(const std::string& line, std::string& kind, std::string& name)
{
    size_t at = PastWordAndSpaces(line, 0, "uniform");
    if (at == std::string::npos)
        return false;
    if (const size_t precision = PrecisionEnd(line, at); precision != std::string::npos)
    {
        const size_t next = SkipSpaces(line, precision);
        if (next == precision)
            return false;
        at = next;
    }
    for (const char* sampler : {"sampler2D", "samplerCube", "sampler3D"})
    {
        const size_t nameAt = PastWordAndSpaces(line, at, sampler);
        if (nameAt == std::string::npos)
            continue;
        const size_t nameEnd = SkipWord(line, nameAt);
        const size_t semicolon = SkipSpaces(line, nameEnd);
        // An array of samplers ends here with false. ReadTopLevel then takes it for a plain
        // uniform, and LayOut throws for its type if the code reads it.
        if (nameEnd == nameAt || !HasAt(line, semicolon, ";") || semicolon + 1 != line.size())
            return false;
        kind = sampler;
        name = line.substr(nameAt, nameEnd - nameAt);
        return true;
    }
    return false;
}

// "[flat] [layout(location = N)] in|out DECLARATION" split: whether it is flat, "in" or "out", and
// the declaration; false where the line declares no input or output.
bool SplitInOut(const std::string& line, bool& flat, std::string& direction, std::string& declaration)
{
    size_t at = 0;
    flat = false;
    if (const size_t next = PastWordAndSpaces(line, 0, "flat"); next != std::string::npos)
    {
        flat = true;
        at = next;
    }
    // The location number is checked for its form and then dropped; attribute and colour indices
    // come from the declaration order later.
    if (HasAt(line, at, "layout"))
    {
        size_t next = SkipSpaces(line, at + 6);
        next = HasAt(line, next, "(") ? SkipSpaces(line, next + 1) : std::string::npos;
        next = next != std::string::npos && HasAt(line, next, "location") ? SkipSpaces(line, next + 8) : std::string::npos;
        next = next != std::string::npos && HasAt(line, next, "=") ? SkipSpaces(line, next + 1) : std::string::npos;
        if (next != std::string::npos)
        {
            const size_t digitsEnd = SkipDigits(line, next);
            const size_t close = SkipSpaces(line, digitsEnd);
            next = digitsEnd > next && HasAt(line, close, ")") ? SkipSpaces(line, close + 1) : std::string::npos;
        }
        if (next == std::string::npos)
            return false;
        at = next;
    }
    // The blank demanded after the word keeps 'int x;' and 'inout' from being taken for an input.
    for (const char* word : {"in", "out"})
    {
        const size_t rest = PastWordAndSpaces(line, at, word);
        if (rest == std::string::npos)
            continue;
        if (line.find_first_of("\r\n", rest) != std::string::npos)
            return false;
        direction = word;
        declaration = line.substr(rest);
        return true;
    }
    return false;
}

// Where a run of blanks from `at` that ends in a line break is followed by '{', past the brace;
// npos where it is not.
size_t PastLineAndBrace(const std::string& text, size_t at)
{
    const size_t end = SkipSpaces(text, at);
    // The character before the brace must be the line break itself, so an indented brace does not
    // count. That keeps an 'else if (x)' with an indented brace inside a function from passing for
    // the definition of a function named if.
    if (end == at || text[end - 1] != '\n' || !HasAt(text, end, "{"))
        return std::string::npos;
    return end + 1;
}

// Where a parameter list "(...)" on one line at `at` ends, past its parenthesis; npos where none
// is there.
size_t PastOneLineParameters(const std::string& text, size_t at)
{
    if (!HasAt(text, at, "("))
        return std::string::npos;
    // The first ')' ends the list, whatever is nested in it, and a line break met before it means
    // failure.
    const size_t close = text.find_first_of(")\n", at + 1);
    return close != std::string::npos && text[close] == ')' ? close + 1 : std::string::npos;
}

// The name of the function whose definition "[precision] type name(...)" with its brace on the
// next line starts at `at` (blanks and tabs ahead of it), and where the definition's brace ends;
// false where none starts there.
bool ReadDefinitionAt(const std::string& text, size_t at, std::string& name, size_t& end)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    for (const bool withPrecision : {true, false})
    {
        size_t typeAt = at;
        if (withPrecision)
        {
            const size_t precision = PrecisionEnd(text, at);
            if (precision == std::string::npos || (typeAt = SkipSpaces(text, precision)) == precision)
                continue;
        }
        const size_t typeEnd = SkipWord(text, typeAt);
        const size_t nameAt = SkipSpaces(text, typeEnd);
        const size_t nameEnd = SkipWord(text, nameAt);
        if (typeEnd == typeAt || nameAt == typeEnd || nameEnd == nameAt)
            continue;
        const size_t parameters = PastOneLineParameters(text, SkipSpaces(text, nameEnd));
        const size_t brace = parameters != std::string::npos ? PastLineAndBrace(text, parameters) : std::string::npos;
        if (brace == std::string::npos)
            continue;
        name = text.substr(nameAt, nameEnd - nameAt);
        end = brace;
        return true;
    }
    return false;
}

// The names of the functions the code defines, each definition at the start of a line (or of
// the code), in order.
std::vector<std::string> DefinedFunctions(const std::string& code)
{
    std::vector<std::string> names;
    std::string name;
    size_t end = 0;
    size_t at = 0;
    // The start of the code has no line break in front of it, so it is tried on its own before the
    // search steps from break to break.
    if (ReadDefinitionAt(code, 0, name, end))
    {
        names.push_back(name);
        at = end;
    }
    // After a hit the search goes on behind the opening brace, after a miss one character past the
    // line break, so it moves forward in each round and ends.
    for (at = code.find('\n', at); at != std::string::npos; at = code.find('\n', at))
    {
        if (ReadDefinitionAt(code, at + 1, name, end))
        {
            names.push_back(name);
            at = end;
        }
        else
            ++at;
    }
    return names;
}

// Whether a word of its own could start at `at`: no word character before it.
bool StartsWord(const std::string& text, size_t at)
{
    return at == 0 || !IsWordChar(text[at - 1]);
}

// The code with each definition of the function, "name(...)" with its brace on the next line,
// marked: the marker after the name.
std::string MarkDefinitions(const std::string& code, const std::string& function, const std::string& marker)
{
    std::string marked;
    marked.reserve(code.size());
    for (size_t at = 0; at < code.size();)
    {
        // Whether the name ends here needs no test of its own: a parenthesis must follow it, which
        // 'LightDir(' does not offer for 'Light'.
        if (StartsWord(code, at) && HasAt(code, at, function.c_str()))
        {
            const size_t open = SkipSpaces(code, at + function.size());
            const size_t parameters = PastOneLineParameters(code, open);
            const size_t brace = parameters != std::string::npos ? PastLineAndBrace(code, parameters) : std::string::npos;
            if (brace != std::string::npos)
            {
                // Blanks between the name and the parenthesis are dropped, so the parenthesis
                // stands directly behind the marker, where PassToHelpers looks for it. 'vec3 Light
                // (vec3 n)' becomes 'vec3 Light#DEF(vec3 n)', with the brace copied along.
                marked += function + marker + code.substr(open, brace - open);
                at = brace;
                continue;
            }
        }
        marked += code[at++];
    }
    return marked;
}

// The code with each `word` of its own that blanks and then `end` follow (an empty `end`: at
// least one blank) replaced, with those blanks and `end`, by `replacement`.
std::string ReplaceWordAndEnd(const std::string& code, const char* word, const char* end, const std::string& replacement)
{
    std::string replaced;
    replaced.reserve(code.size());
    const size_t length = std::char_traits<char>::length(word);
    for (size_t at = 0; at < code.size();)
    {
        if (StartsWord(code, at) && HasAt(code, at, word))
        {
            const size_t blanks = SkipSpaces(code, at + length);
            // With ';' as the end, 'discard;' and 'discard ;' match but 'discards;' does not. With
            // an empty end the blanks themselves prove that the word is over, so 'highp float'
            // loses 'highp ' while 'highpass' stays.
            const bool matched = *end != '\0' ? HasAt(code, blanks, end) : blanks > at + length;
            if (matched)
            {
                replaced += replacement;
                // Jumping over the matched text keeps the replacement from being searched again,
                // so 'return' can be replaced by text that itself starts with 'return'.
                at = blanks + std::char_traits<char>::length(end);
                continue;
            }
        }
        replaced += code[at++];
    }
    return replaced;
}

// Evaluates a conditional's expression of defined(NAME), !, &&, || and parentheses.
class ConditionEvaluator
{
public:
    // Both arguments are kept as references and must outlive the evaluator. The position is not
    // reset, so one object serves one Evaluate call.
    ConditionEvaluator(const std::string& text, const std::set<std::string>& defines)
        : m_Text(text), m_Defines(defines) {}

    bool Evaluate()
    {
        const bool value = Or();
        Skip();
        // Left-over text is an error, so 'defined(A) defined(B)' throws instead of counting as
        // defined(A).
        if (m_Position != m_Text.size())
            throw std::runtime_error("unreadable condition: " + m_Text);
        return value;
    }

private:
    void Skip()
    {
        while (m_Position < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_Position])))
            ++m_Position;
    }
    bool Take(const char* token)
    {
        Skip();
        const size_t length = std::char_traits<char>::length(token);
        // compare clips the range at the end of the text, and m_Position does not pass the size,
        // so a token cut short by the end is a mismatch and not an exception.
        if (m_Text.compare(m_Position, length, token) != 0)
            return false;
        m_Position += length;
        return true;
    }
    std::string Identifier()
    {
        Skip();
        const size_t start = m_Position;
        while (m_Position < m_Text.size() && IsIdentifierChar(m_Text[m_Position]))
            ++m_Position;
        if (start == m_Position)
            throw std::runtime_error("unreadable condition: " + m_Text);
        return m_Text.substr(start, m_Position - start);
    }
    // Or, And and Unary give the precedence by calling one another. In 'defined(A) || defined(B)
    // && defined(C)' And reads the last two as one operand, so with A alone defined the result is
    // true.
    bool Or()
    {
        bool value = And();
        // The call stands to the left of || because it also consumes text. With `value` in front,
        // a true value would skip the call, leave the operand unread and make Evaluate throw. And
        // has the same order for a false value.
        while (Take("||"))
            value = And() || value;
        return value;
    }
    bool And()
    {
        bool value = Unary();
        while (Take("&&"))
            value = Unary() && value;
        return value;
    }
    bool Unary()
    {
        if (Take("!"))
            return !Unary();
        if (Take("("))
        {
            const bool value = Or();
            if (!Take(")"))
                throw std::runtime_error("unreadable condition: " + m_Text);
            return value;
        }
        // 'defined' takes its name with or without parentheses. Another word at this point throws,
        // numbers included, so '#if 1' is not accepted.
        const std::string word = Identifier();
        if (word != "defined")
            throw std::runtime_error("unreadable condition: " + m_Text);
        const bool parenthesised = Take("(");
        const std::string name = Identifier();
        if (parenthesised && !Take(")"))
            throw std::runtime_error("unreadable condition: " + m_Text);
        return m_Defines.count(name) != 0;
    }

    const std::string& m_Text;
    const std::set<std::string>& m_Defines;
    size_t m_Position = 0;
};

// A GLSL type's Metal name, size and alignment in a constant buffer, and its parameter shape.
struct TypeInfo
{
    const char* glsl;
    const char* metal;
    uint32_t size, alignment;
    uint32_t columns;
    bool matrix;
    // 0 for the float types and 1 for the integer types; LayOut copies it into the parameter.
    uint32_t type;
};
// A three-component vector takes 16 bytes, as float3 and int3 do in Metal, so a float after a vec3
// starts at 16, not at 12.
const TypeInfo kTypes[] = {
    {"float", "float", 4, 4, 1, false, 0},
    {"vec2", "float2", 8, 8, 2, false, 0},
    {"vec3", "float3", 16, 16, 3, false, 0},
    {"vec4", "float4", 16, 16, 4, false, 0},
    {"int", "int", 4, 4, 1, false, 1},
    {"ivec2", "int2", 8, 8, 2, false, 1},
    {"ivec3", "int3", 16, 16, 3, false, 1},
    {"ivec4", "int4", 16, 16, 4, false, 1},
    {"mat4", "float4x4", 64, 16, 4, true, 0},
};

const TypeInfo* FindType(const std::string& glsl)
{
    for (const TypeInfo& type : kTypes)
        if (glsl == type.glsl)
            return &type;
    // Types without a row, such as bool or mat3, can be used in the code but not as members of a
    // constant buffer, where LayOut throws on the null.
    return nullptr;
}

// Every GLSL type word the code may use, with its Metal word.
const std::map<std::string, std::string>& TypeWords()
{
    // Two functions, inversesqrt and mod, are in the table beside the types, because
    // RewriteBuiltins applies it to whole identifiers of either sort.
    static const std::map<std::string, std::string> words = {{"vec2", "float2"}, {"vec3", "float3"}, {"vec4", "float4"}, {"ivec2", "int2"},
        {"ivec3", "int3"}, {"ivec4", "int4"}, {"bvec2", "bool2"}, {"bvec3", "bool3"}, {"bvec4", "bool4"}, {"uvec2", "uint2"}, {"uvec3", "uint3"},
        {"uvec4", "uint4"}, {"mat2", "float2x2"}, {"mat3", "float3x3"}, {"mat4", "float4x4"}, {"inversesqrt", "rsqrt"}, {"mod", "fmod"}};
    return words;
}

struct Uniform
{
    std::string type;
    std::string name;
    // 0 marks a member that is not an array; LayOut still counts it as one element.
    uint32_t arraySize = 0;
};

struct Block
{
    std::string name;
    std::vector<Uniform> members;
};

struct Varying
{
    std::string type;
    std::string name;
    bool flat = false;
};

struct Sampler
{
    std::string name;
    // The texture's dimension: 2 2D, 3 3D, 4 cube.
    uint32_t dimension = 2;
    // The Metal type of the parameter. It points at a string literal, so copies of the struct can
    // share it without owning it.
    const char* metal = "texture2d<float>";
};

// Splits "prec type name[N]" after its storage words are gone.
Uniform ReadDeclaration(const std::string& text)
{
    const std::string trimmed = Trim(text);
    Uniform uniform;
    std::string arraySize;
    bool array = false;
    if (!SplitDeclaration(trimmed, uniform.type, uniform.name, arraySize, array))
        throw std::runtime_error("unreadable declaration: " + trimmed);
    // SplitDeclaration lets only digits through, so stoul has a number to read; one beyond its
    // range throws std::out_of_range, not a runtime_error.
    uniform.arraySize = array ? uint32_t(std::stoul(arraySize)) : 0;
    return uniform;
}

// The index of the parenthesis that closes the one at open, or npos.
size_t ClosingParenthesis(const std::string& text, size_t open)
{
    // `open` has to be the index of an opening parenthesis. For 'f(a(b))' from index 1 the depth
    // goes 1, 2, 1, 0 and the result is 6.
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i)
    {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// The top-level arguments of a call's parenthesised list.
std::vector<std::string> SplitArguments(const std::string& list)
{
    // 'uv, mix(a, b), c[1]' gives three arguments, since the comma inside mix lies at depth 1. An
    // empty list gives one empty argument, not none, which PassToHelpers filters out.
    std::vector<std::string> arguments;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const char c = list[i];
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        else if (c == ',' && depth == 0)
        {
            arguments.push_back(Trim(list.substr(start, i - start)));
            start = i + 1;
        }
    }
    arguments.push_back(Trim(list.substr(start)));
    return arguments;
}

// Rewrites each call of the function name with the given maker, innermost calls first.
template<typename Maker>
std::string RewriteCalls(const std::string& text, const std::string& name, Maker make)
{
    std::string out = text;
    // Searching from the right reaches a nested call before the call around it, so the outer one
    // receives arguments that are already rewritten. In 'texture(a, texture(b, uv).xy)' the call
    // on b goes first.
    for (size_t from = out.size(); from != std::string::npos;)
    {
        const size_t at = out.rfind(name, from);
        if (at == std::string::npos)
            break;
        // Moved on before the tests, so a skipped or rewritten call is not found again, even when
        // the new text holds the same name. Replacing text from `at` onwards leaves the indices
        // before it valid.
        from = at == 0 ? std::string::npos : at - 1;
        const size_t end = at + name.size();
        // A name inside a longer identifier or behind a dot is not this function. Longer names
        // that merely begin with it fail below, where nothing but spaces may stand before the
        // parenthesis.
        if ((at > 0 && (IsIdentifierChar(out[at - 1]) || out[at - 1] == '.')) || end >= out.size())
            continue;
        size_t open = end;
        while (open < out.size() && out[open] == ' ')
            ++open;
        if (open >= out.size() || out[open] != '(')
            continue;
        const size_t close = ClosingParenthesis(out, open);
        if (close == std::string::npos)
            throw std::runtime_error("unbalanced call of " + name);
        const std::string call = make(SplitArguments(out.substr(open + 1, close - open - 1)));
        out.replace(at, close + 1 - at, call);
    }
    return out;
}

// Replaces whole identifiers (not members after a dot) by the table.
std::string RewriteIdentifiers(const std::string& text, const std::map<std::string, std::string>& table)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();)
    {
        // Numbers are copied whole, so the letters in '1e5' or '0x1F' are not taken for
        // identifiers.
        if (!IsIdentifierChar(text[i]) || std::isdigit(static_cast<unsigned char>(text[i])) != 0)
        {
            // A number's digits and suffix letters stay as they are.
            if (std::isdigit(static_cast<unsigned char>(text[i])) != 0)
                while (i < text.size() && (IsIdentifierChar(text[i]) || text[i] == '.'))
                    out += text[i++];
            else
                out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsIdentifierChar(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        // A member or swizzle such as '.color' keeps its name even when the table has an entry for
        // color.
        const bool member = i > 0 && text[i - 1] == '.';
        auto found = member ? table.end() : table.find(word);
        // The replacement goes straight to the output and is not read again, so a table value may
        // contain its own key, as in color becoming output.color.
        out += found != table.end() ? found->second : word;
        i = end;
    }
    return out;
}

// Whether the code holds the name as a whole word.
bool Mentions(const std::string& code, const std::string& name)
{
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1))
    {
        const size_t end = at + name.size();
        if ((at == 0 || !IsIdentifierChar(code[at - 1])) && (end >= code.size() || !IsIdentifierChar(code[end])))
            return true;
    }
    return false;
}

// The vertex channel of an input's semantic (POSITION0 ...), or -1.
int ChannelOf(const std::string& semantic)
{
    // The length test allows exactly one character after the name, and the digit test then
    // requires it to be a digit: 'TEXCOORD12' and 'COLOR' both give -1.
    std::string kind;
    for (const char* name : {"POSITION", "NORMAL", "COLOR", "TEXCOORD", "TANGENT"})
        if (semantic.size() == std::char_traits<char>::length(name) + 1 && HasAt(semantic, 0, name))
            kind = name;
    if (kind.empty() || SkipDigits(semantic, kind.size()) != semantic.size())
        return -1;
    const int index = semantic.back() - '0';
    // TEXCOORD0 to TEXCOORD3 become channels 3 to 6. POSITION0, NORMAL0 and COLOR0 are 0, 1 and 2,
    // and TANGENT0 is 7; these kinds accept index 0 alone.
    if (kind == "TEXCOORD")
        return index <= 3 ? 3 + index : -1;
    if (index != 0)
        return -1;
    return kind == "POSITION" ? 0 : kind == "NORMAL" ? 1
                                : kind == "COLOR"    ? 2
                                                     : 7;
}

std::string MetalType(const std::string& glsl)
{
    auto found = TypeWords().find(glsl);
    if (found != TypeWords().end())
        return found->second;
    // These four are spelled the same in both languages and so have no entry in the table.
    if (glsl == "float" || glsl == "int" || glsl == "bool" || glsl == "uint")
        return glsl;
    throw std::runtime_error("no Metal type for " + glsl);
}

// Lays the members out as Metal structs do; fills the parameters and gives the rounded size.
uint32_t LayOut(const std::vector<Uniform>& members, std::vector<BinaryProgramDesc::Parameter>& parameters, std::string& structText)
{
    uint32_t offset = 0;
    for (const Uniform& member : members)
    {
        const TypeInfo* type = FindType(member.type);
        if (type == nullptr)
            throw std::runtime_error("no constant-buffer layout for " + member.type + " " + member.name);
        // Rounds up to the member's alignment. For float a, vec3 b, float c the offsets are 0, 16
        // and 32, and the end at 36 is rounded to a size of 48.
        offset = (offset + type->alignment - 1) / type->alignment * type->alignment;
        BinaryProgramDesc::Parameter parameter;
        parameter.name = member.name;
        parameter.type = type->type;
        parameter.rows = type->matrix ? 4 : 1;
        parameter.columns = type->columns;
        parameter.matrix = type->matrix;
        parameter.arraySize = member.arraySize;
        // The byte offset. It has to agree with where Metal places the member of the struct text
        // written below, so the order and types of the two must change together.
        parameter.index = offset;
        parameters.push_back(parameter);
        structText += "    " + std::string(type->metal) + " " + member.name + (member.arraySize != 0 ? "[" + std::to_string(member.arraySize) + "]" : "") + ";\n";
        // Array elements follow one another at the type's own size, as in a Metal struct, so
        // float[3] takes 12 bytes.
        offset += type->size * std::max<uint32_t>(1, member.arraySize);
    }
    return (offset + 15) / 16 * 16;
}
}

// Keeps the lines whose conditions hold and drops directives, line comments and blank lines. Names
// defined on the way count from their line on, in a local set, so the caller's list does not
// change. A conditional left open at the end throws.
std::string ResolveGLSLConditionals(const std::string& text, std::vector<std::string> defineList)
{
    std::set<std::string> defines(defineList.begin(), defineList.end());
    // One open conditional: outerActive is what held around it, active whether the lines of the
    // current branch are kept, and taken whether a branch has matched already, which shuts out the
    // later ones.
    struct Level
    {
        bool outerActive;
        bool active;
        bool taken;
    };
    std::vector<Level> levels;
    // A skipped level makes the levels inside it inactive through outerActive, so asking the
    // innermost one is enough.
    auto active = [&] { return levels.empty() || levels.back().active; };
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line))
    {
        // Comments are cut before the line is examined, so '#endif // X' or a condition with a
        // trailing remark can be read. Block comments are not handled here and stay in the text.
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] == '#')
        {
            std::istringstream words(trimmed.substr(1));
            std::string directive;
            words >> directive;
            std::string rest;
            std::getline(words, rest);
            rest = Trim(rest);
            if (directive == "ifdef" || directive == "ifndef" || directive == "if")
            {
                const bool outer = active();
                // A conditional in a skipped region is still pushed, so that its #endif finds a
                // match, and its condition is still evaluated, so an unreadable one throws even
                // there.
                bool value = false;
                if (directive == "if")
                    value = ConditionEvaluator(rest, defines).Evaluate();
                else
                    value = (defines.count(rest) != 0) == (directive == "ifdef");
                levels.push_back({outer, outer && value, value});
            }
            else if (directive == "elif" || directive == "else")
            {
                if (levels.empty())
                    throw std::runtime_error("#" + directive + " without #if");
                Level& level = levels.back();
                const bool value = directive == "else" || ConditionEvaluator(rest, defines).Evaluate();
                // With A defined, '#ifdef B', '#elif defined(A)', '#else' runs like this: #ifdef
                // leaves taken false, #elif sets active and taken, and #else has a true value but
                // stays out because of taken. active is computed before taken is updated, or a
                // matching branch would shut itself out.
                level.active = level.outerActive && !level.taken && value;
                level.taken = level.taken || value;
            }
            else if (directive == "endif")
            {
                if (levels.empty())
                    throw std::runtime_error("#endif without #if");
                levels.pop_back();
            }
            else if (directive == "define")
            {
                // Only the name is kept and the value is dropped with the line, so '#define SCALE
                // 2' makes defined(SCALE) true but replaces nothing in the code.
                if (active())
                {
                    std::istringstream name(rest);
                    std::string word;
                    name >> word;
                    defines.insert(word);
                }
            }
            else if (directive != "version")
                throw std::runtime_error("unknown directive #" + directive);
            // No directive line reaches the result, #version included. An unknown directive throws
            // above, even in a skipped branch.
            continue;
        }
        if (active() && !trimmed.empty())
            out += line + "\n";
    }
    if (!levels.empty())
        throw std::runtime_error("#if without #endif");
    return out;
}

namespace
{
// The declarations at a program's top level, and the code that remains.
struct GLSLProgram
{
    std::vector<Uniform> uniforms;
    std::vector<Block> blocks;
    std::vector<Varying> inputs, outputs;
    std::vector<Sampler> samplers;
    // The functions and whatever else stood at the top level, such as constants, still in GLSL.
    // The writer searches this text to decide which uniforms, blocks and textures are used.
    std::string code;
};

Sampler SamplerOf(const std::string& kind, const std::string& name)
{
    if (kind == "samplerCube")
        return Sampler {name, 4, "texturecube<float>"};
    if (kind == "sampler3D")
        return Sampler {name, 3, "texture3d<float>"};
    return Sampler {name, 2, "texture2d<float>"};
}

// Takes the uniforms, blocks, samplers, inputs and outputs out of the resolved text; what is
// inside a function stays code.
GLSLProgram ReadTopLevel(const std::string& flat)
{
    GLSLProgram program;
    std::istringstream lines(flat);
    std::string line;
    int depth = 0;
    // Points into program.blocks. It stays valid because the lines of an open block never reach
    // the push below, so the vector cannot grow meanwhile.
    Block* openBlock = nullptr;
    bool blockBody = false;
    while (std::getline(lines, line))
    {
        const std::string trimmed = Trim(line);
        if (openBlock != nullptr)
        {
            // The braces of a block must stand alone on their lines, and each line between them is
            // one member. A closing '}' without its semicolon is read as a declaration and throws.
            if (trimmed == "{")
                blockBody = true;
            else if (trimmed == "};")
                openBlock = nullptr;
            else if (blockBody)
                openBlock->members.push_back(ReadDeclaration(trimmed));
            else
                throw std::runtime_error("unreadable block " + openBlock->name);
            continue;
        }
        if (depth == 0)
        {
            if (const std::string block = BlockOpened(trimmed); !block.empty())
            {
                program.blocks.push_back({block, {}});
                openBlock = &program.blocks.back();
                blockBody = false;
                continue;
            }
            std::string kind, name;
            // Samplers are tried before plain uniforms, because 'uniform sampler2D x;' would also
            // split as a uniform of type sampler2D, for which there is no constant-buffer layout.
            if (SplitSampler(trimmed, kind, name))
            {
                program.samplers.push_back(SamplerOf(kind, name));
                continue;
            }
            if (trimmed.compare(0, 8, "uniform ") == 0)
            {
                program.uniforms.push_back(ReadDeclaration(trimmed.substr(8)));
                continue;
            }
            bool flat = false;
            std::string direction, declaration;
            if (SplitInOut(trimmed, flat, direction, declaration))
            {
                const Uniform declared = ReadDeclaration(declaration);
                Varying varying {declared.type, declared.name, flat};
                (direction == "in" ? program.inputs : program.outputs).push_back(varying);
                continue;
            }
            // Default precision statements have no counterpart in Metal and are dropped.
            if (trimmed.compare(0, 10, "precision ") == 0)
                continue;
        }
        // Declaration lines have left the loop body by now, so braces are counted on code lines
        // alone, and depth is back at 0 after a function's last brace.
        for (char c : trimmed)
            depth += c == '{' ? 1 : c == '}' ? -1
                                             : 0;
        program.code += line + "\n";
    }
    // WithEntryPoint searches for the same literal text, so main has to be spelled exactly 'void
    // main()'.
    if (program.code.find("void main()") == std::string::npos)
        throw std::runtime_error("no main function");
    return program;
}

std::string JoinList(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// An entry-point parameter as a plain function declares it: without its attribute.
std::string WithoutAttribute(const std::string& parameter)
{
    // The helpers' lists still pass through RewriteBuiltins, where the 'texture(0)' of an
    // attribute would be taken for a sampling call with one argument and throw.
    return parameter.substr(0, parameter.find(" [["));
}

// The name an entry-point parameter declares ("constant T& name [[ buffer(0) ]]" gives name).
std::string ParameterName(const std::string& parameter)
{
    const size_t end = parameter.find(" [[");
    // The name is the last word before the attribute; the type ahead of it may hold blanks of its
    // own, as 'constant T&' does.
    const size_t start = parameter.rfind(' ', end - 1) + 1;
    return parameter.substr(start, end - start);
}

// What every helper function receives ahead of its own parameters, and what every call passes.
struct HelperResources
{
    // The two lists run in the same order, one argument for each parameter. Changing one alone
    // would make the calls disagree with the definitions.
    std::vector<std::string> parameters, arguments;
};

// Metal has no global resources: each helper function the code defines takes the entry point's
// buffers, input and textures, and each call of it passes them on.
std::string PassToHelpers(std::string code, const HelperResources& resources)
{
    // main is left out because WithEntryPoint gives it its own parameters, with attributes.
    std::vector<std::string> helpers;
    for (const std::string& function : DefinedFunctions(code))
        if (function != "main")
            helpers.push_back(function);
    // Definitions are marked first, which keeps the calls' rewrite off them.
    const std::string kMarker = "#DEF";
    for (const std::string& helper : helpers)
        code = MarkDefinitions(code, helper, kMarker);
    // With a buffer VGlobals and an input struct, 'Light(n)' becomes 'Light(VGlobals, input, n)'.
    // Marked definitions are passed over, as '#' stands where RewriteCalls needs the parenthesis.
    // The empty argument of 'Light()' is left out, so no comma trails.
    for (const std::string& helper : helpers)
        code = RewriteCalls(code, helper, [&](const std::vector<std::string>& arguments) {
            std::vector<std::string> all = resources.arguments;
            for (const std::string& argument : arguments)
                if (!argument.empty())
                    all.push_back(argument);
            return helper + "(" + JoinList(all) + ")";
        });
    // Each marker is replaced together with the list behind it, so the search can go on from the
    // same index and ends when no marker is left.
    for (size_t at = code.find(kMarker); at != std::string::npos; at = code.find(kMarker, at))
    {
        const size_t open = at + kMarker.size();
        const size_t close = ClosingParenthesis(code, open);
        std::vector<std::string> all = resources.parameters;
        for (const std::string& parameter : SplitArguments(code.substr(open + 1, close - open - 1)))
            if (!parameter.empty())
                all.push_back(parameter);
        code.replace(at, close + 1 - at, "(" + JoinList(all) + ")");
    }
    return code;
}

// GLSL's sampling calls, vector comparisons, discard, precision words and type names in Metal's.
std::string RewriteBuiltins(std::string code)
{
    // 'textureLod(_Tex, uv, 2.0)' becomes '_Tex.sample(sampler_Tex, uv, level(2.0))'. The first
    // argument has to be the bare texture name, since the sampler's name is built from it just as
    // AddTextures builds it.
    code = RewriteCalls(code, "textureLod", [](const std::vector<std::string>& a) {
        if (a.size() != 3)
            throw std::runtime_error("textureLod with " + std::to_string(a.size()) + " arguments");
        return a[0] + ".sample(sampler" + a[0] + ", " + a[1] + ", level(" + a[2] + "))";
    });
    // This does not touch 'textureLod(', as the parenthesis must follow the name. GLSL's form with
    // a third argument, the bias, is not translated and throws.
    code = RewriteCalls(code, "texture", [](const std::vector<std::string>& a) {
        if (a.size() != 2)
            throw std::runtime_error("texture with " + std::to_string(a.size()) + " arguments");
        return a[0] + ".sample(sampler" + a[0] + ", " + a[1] + ")";
    });
    // Metal compares vectors with the plain operators. The order of the table is free, because
    // RewriteCalls wants a parenthesis after the name and so does not find greaterThan in
    // greaterThanEqual.
    const std::pair<const char*, const char*> comparisons[] = {{"greaterThanEqual", ">="}, {"lessThanEqual", "<="}, {"greaterThan", ">"},
        {"lessThan", "<"}, {"notEqual", "!="}, {"equal", "=="}};
    // The lambda copies both names into captures of its own, since a structured binding cannot be
    // captured directly before C++20.
    for (const auto& [function, op] : comparisons)
        code = RewriteCalls(code, function, [op = std::string(op), function = std::string(function)](const std::vector<std::string>& a) {
            if (a.size() != 2)
                throw std::runtime_error(function + " with " + std::to_string(a.size()) + " arguments");
            return "(" + a[0] + " " + op + " " + a[1] + ")";
        });
    code = ReplaceWordAndEnd(code, "discard", ";", "discard_fragment();");
    for (const char* precision : {"highp", "mediump", "lowp"})
        code = ReplaceWordAndEnd(code, precision, "", "");
    return RewriteIdentifiers(code, TypeWords());
}

// The code with main() turned into the stage's entry point: its result starts empty and is
// returned at every exit.
std::string WithEntryPoint(const std::string& code, bool vertex, const std::string& outputType, const std::vector<std::string>& parameters)
{
    const size_t mainAt = code.find("void main()");
    const size_t open = code.find('{', mainAt);
    int depth = 0;
    size_t close = std::string::npos;
    // Braces are counted to find the end of main, as other functions may follow it. Without an
    // opening brace the start index is npos, the loop does not run and the error below is thrown.
    for (size_t i = open; i < code.size(); ++i)
        if (code[i] == '{')
            ++depth;
        else if (code[i] == '}' && --depth == 0)
        {
            close = i;
            break;
        }
    if (close == std::string::npos)
        throw std::runtime_error("unbalanced main function");
    std::string body = code.substr(open + 1, close - open - 1);
    // main is void in GLSL, so its returns are bare, and each becomes a return of the output
    // struct. A 'return;' in a helper lies outside this body and stays.
    body = ReplaceWordAndEnd(body, "return", ";", "return output;");
    // The parameters are put in after the code has been rewritten, so the 'texture(0)' in their
    // attributes is not read as a sampling call. The return at the end serves the path that runs
    // off the end of main.
    const std::string entry = std::string(vertex ? "vertex " : "fragment ") + outputType + " " + kMetalEntryName + "(" + JoinList(parameters) +
                              ")\n{\n    " + outputType + " output = {};" + body + "    return output;\n}\n";
    return code.substr(0, mainAt) + entry + code.substr(close + 1);
}

// One stage's program: the buffers, textures and stage structs it declares for what the code
// reads, each GLSL name mapped onto its place in them, then the code in Metal's words.
class MetalProgramWriter
{
public:
    MetalProgramWriter(GLSLProgram glsl, const std::vector<std::string>& keywords, bool vertex)
        : m_Glsl(std::move(glsl)), m_Vertex(vertex), m_InputType(vertex ? "Mtl_VertexIn" : "Mtl_FragmentIn"), m_OutputType(vertex ? "Mtl_VertexOut" : "Mtl_FragmentOut")
    {
        m_Program.desc.programType = vertex ? 23 : 24;
        m_Program.desc.keywords = keywords;
    }

    MetalProgramText Write()
    {
        // The steps share members and depend on their order: the first calls collect parameters,
        // struct members and m_Names, DeclareStageStructs and HelperResourcesOf read what was
        // collected, and the rewriting then uses the finished m_Names.
        AddConstantBuffers();
        AddTextures();
        if (m_Vertex)
            AddVertexInterface();
        else
            AddFragmentInterface();
        DeclareStageStructs();
        std::string code = PassToHelpers(m_Glsl.code, HelperResourcesOf());
        code = RewriteIdentifiers(RewriteBuiltins(code), m_Names);
        // EntryParameters gets the rewritten code, because mtl_InstanceID appears in it only after
        // m_Names has replaced gl_InstanceID.
        code = WithEntryPoint(code, m_Vertex, m_OutputType, EntryParameters(code));
        m_Program.source = "#include <metal_stdlib>\n#include <metal_texture>\nusing namespace metal;\n\n" + m_Declarations + code;
        m_Program.desc.code = MetalProgramBlob(kMetalEntryName, m_Program.source);
        // The result is moved out of the member, so one writer is good for one Write.
        return std::move(m_Program);
    }

private:
    // The stage's uniforms that its code reads, then each block it reads. The chunk's first
    // buffer holds loose values, which Metal has no place for: it stays empty.
    void AddConstantBuffers()
    {
        // This entry sets the description's list off by one from Metal's numbering: the first real
        // buffer comes after it here but is buffer(0) in the source.
        m_Program.desc.constantBuffers.push_back({"", 0, {}, {}});
        std::vector<Uniform> used;
        for (const Uniform& uniform : m_Glsl.uniforms)
            if (Mentions(m_Glsl.code, uniform.name))
                used.push_back(uniform);
        if (!used.empty())
            AddConstantBuffer(m_Vertex ? "VGlobals" : "FGlobals", used);
        // Loose uniforms are picked one by one, but a block goes in whole once one of its members
        // is read, so the members' offsets do not depend on which of them the code uses.
        for (const Block& block : m_Glsl.blocks)
        {
            bool read = false;
            for (const Uniform& member : block.members)
                read = read || Mentions(m_Glsl.code, member.name);
            if (read)
                AddConstantBuffer(block.name, block.members);
        }
    }

    void AddConstantBuffer(const std::string& name, const std::vector<Uniform>& members)
    {
        BinaryProgramDesc& desc = m_Program.desc;
        // The count is taken before the new parameter is added, so the globals, if there are any,
        // get index 0 and the blocks follow in declaration order.
        const uint32_t index = uint32_t(m_BufferParameters.size());
        BinaryProgramDesc::ConstantBuffer buffer;
        buffer.name = name;
        std::string structText;
        buffer.size = LayOut(members, buffer.parameters, structText);
        m_Declarations += "struct " + name + "_Type\n{\n" + structText + "};\n\n";
        desc.constantBuffers.push_back(buffer);
        // The second value is 1 for a buffer, where AddTextures writes 0, and the third is the
        // Metal index.
        desc.bindings.push_back({name, 1, index, 0, 0});
        m_BufferParameters.push_back("constant " + name + "_Type& " + name + " [[ buffer(" + std::to_string(index) + ") ]]");
        // A uniform _Color among a vertex program's globals is read as 'VGlobals._Color'. This
        // works in helpers too, because their parameter has the same name as the entry point's.
        for (const Uniform& member : members)
            m_Names[member.name] = name + "." + member.name;
    }

    // The textures the code reads, each with its sampler at the same index.
    void AddTextures()
    {
        // Counts the textures kept, not those declared, so an unread one leaves no gap in the
        // indices.
        uint32_t textureIndex = 0;
        for (const Sampler& sampler : m_Glsl.samplers)
        {
            if (!Mentions(m_Glsl.code, sampler.name))
                continue;
            const std::string index = std::to_string(textureIndex);
            // The fourth value packs the index above the dimension: a cube texture at index 1
            // gives (1 << 8) | 4 = 260.
            m_Program.desc.bindings.push_back({sampler.name, 0, textureIndex, (textureIndex << 8) | sampler.dimension, 0});
            m_ResourceParameters.push_back(std::string(sampler.metal) + " " + sampler.name + " [[ texture(" + index + ") ]]");
            m_ResourceParameters.push_back("sampler sampler" + sampler.name + " [[ sampler(" + index + ") ]]");
            m_ResourceArguments.push_back(sampler.name);
            m_ResourceArguments.push_back("sampler" + sampler.name);
            ++textureIndex;
        }
    }

    // The vertex inputs are attributes in declaration order, each read from the channel its
    // name's semantic gives; the outputs are the interpolated values after the position.
    void AddVertexInterface()
    {
        BinaryProgramDesc& desc = m_Program.desc;
        uint32_t attribute = 0;
        for (const Varying& input : m_Glsl.inputs)
        {
            // An input must be named 'in_' plus a semantic that ChannelOf knows. Others throw,
            // since the name is what selects the vertex channel.
            if (input.name.compare(0, 3, "in_") != 0 || ChannelOf(input.name.substr(3)) < 0)
                throw std::runtime_error("vertex input without a channel: " + input.name);
            const std::string semantic = input.name.substr(3);
            const int channel = ChannelOf(semantic);
            // The attribute number rises together with the channels added below, so both lists
            // have the same order. 'in_TEXCOORD0' as the second input becomes attribute(1), adds
            // the pair 3 and 15 to the channels and sets bit 3, value 8, in sourceMap.
            m_InputStruct += "    " + MetalType(input.type) + " " + semantic + " [[ attribute(" + std::to_string(attribute++) + ") ]] ;\n";
            desc.channels.push_back({uint32_t(channel), uint32_t(12 + channel)});
            desc.sourceMap |= 1u << channel;
            m_Names[input.name] = "input." + semantic;
        }
        m_OutputStruct += "    float4 mtl_Position [[ position ]];\n";
        for (const Varying& output : m_Glsl.outputs)
        {
            // Metal pairs a vertex output with a fragment input by the name in user().
            // AddFragmentInterface writes the same form, so both stages have to use the same
            // variable name.
            m_OutputStruct += "    " + MetalType(output.type) + " " + output.name + " [[ user(" + output.name + ")" + (output.flat ? ", flat" : "") + " ]];\n";
            m_Names[output.name] = "output." + output.name;
        }
        // These two are entered whether or not the code reads them, as an unused entry changes
        // nothing. The conversion is there because GLSL's instance index is signed while the Metal
        // parameter is a uint.
        m_Names["gl_Position"] = "output.mtl_Position";
        m_Names["gl_InstanceID"] = "int(mtl_InstanceID)";
    }

    // The fragment inputs are the interpolated values (and the position where the code reads
    // it); the outputs are colours in declaration order.
    void AddFragmentInterface()
    {
        for (const Varying& input : m_Glsl.inputs)
        {
            m_InputStruct += "    " + MetalType(input.type) + " " + input.name + " [[ user(" + input.name + ")" + (input.flat ? ", flat" : "") + " ]];\n";
            m_Names[input.name] = "input." + input.name;
        }
        // The position joins the input struct only when it is read, so a fragment program with
        // neither inputs nor gl_FragCoord has no input struct.
        if (Mentions(m_Glsl.code, "gl_FragCoord"))
        {
            m_InputStruct += "    float4 mtl_FragCoord [[ position ]];\n";
            m_Names["gl_FragCoord"] = "input.mtl_FragCoord";
        }
        const std::vector<Varying>& outputs = m_Glsl.outputs;
        // The second declared output becomes color(1), whatever location its layout named.
        for (size_t i = 0; i < outputs.size(); ++i)
        {
            m_OutputStruct += "    " + MetalType(outputs[i].type) + " " + outputs[i].name + " [[ color(" + std::to_string(i) + ") ]];\n";
            m_Names[outputs[i].name] = "output." + outputs[i].name;
        }
    }

    void DeclareStageStructs()
    {
        // An empty input struct is left out, and HelperResourcesOf and EntryParameters test the
        // same string to leave out its parameter. The output struct is written in either case,
        // because WithEntryPoint declares a variable of that type.
        if (!m_InputStruct.empty())
            m_Declarations += "struct " + m_InputType + "\n{\n" + m_InputStruct + "};\n\n";
        m_Declarations += "struct " + m_OutputType + "\n{\n" + m_OutputStruct + "};\n\n";
    }

    HelperResources HelperResourcesOf() const
    {
        HelperResources resources;
        // The order here is buffers, input, then textures with their samplers. The entry point
        // starts with the input instead, which does no harm: this order has to agree only between
        // a helper's definition and its calls.
        for (const std::string& parameter : m_BufferParameters)
        {
            resources.parameters.push_back(WithoutAttribute(parameter));
            resources.arguments.push_back(ParameterName(parameter));
        }
        if (!m_InputStruct.empty())
        {
            resources.parameters.push_back("thread const " + m_InputType + "& input");
            resources.arguments.push_back("input");
        }
        for (size_t i = 0; i < m_ResourceParameters.size(); ++i)
        {
            // AddTextures fills the two lists in step, so one index serves both.
            resources.parameters.push_back(WithoutAttribute(m_ResourceParameters[i]));
            resources.arguments.push_back(m_ResourceArguments[i]);
        }
        return resources;
    }

    // The stage input, the buffers and textures, and the instance index where the rewritten code reads it.
    std::vector<std::string> EntryParameters(const std::string& code) const
    {
        std::vector<std::string> parameters;
        if (!m_InputStruct.empty())
            parameters.push_back(m_InputType + " input [[ stage_in ]]");
        parameters.insert(parameters.end(), m_BufferParameters.begin(), m_BufferParameters.end());
        parameters.insert(parameters.end(), m_ResourceParameters.begin(), m_ResourceParameters.end());
        if (m_Vertex && Mentions(code, "mtl_InstanceID"))
            parameters.push_back("uint mtl_InstanceID [[ instance_id ]]");
        return parameters;
    }

    // Kept unchanged after construction: the searches for used names need the GLSL text as it was
    // read, while the rewriting works on copies.
    const GLSLProgram m_Glsl;
    const bool m_Vertex;
    const std::string m_InputType, m_OutputType;
    MetalProgramText m_Program;
    // Each GLSL name the code reads, and what the Metal code reads instead.
    std::map<std::string, std::string> m_Names;
    // Struct texts in the order they were added. They go ahead of the code, so the types are
    // declared before the functions that use them.
    std::string m_Declarations;
    // One entry for each constant buffer; its position is the Metal buffer index.
    std::vector<std::string> m_BufferParameters;
    // The textures' and samplers' entry-point parameters, and their names as arguments.
    std::vector<std::string> m_ResourceParameters, m_ResourceArguments;
    // The member lines alone, without the struct around them. An empty m_InputStruct means that
    // the stage takes no input.
    std::string m_InputStruct, m_OutputStruct;
};
}

MetalProgramText WriteMetalProgram(const std::string& glsl, const std::vector<std::string>& keywords, int stage)
{
    // Stage 0 is the vertex stage and any other number the fragment stage. One GLSL text can hold
    // both, parted by conditionals on VERTEX and FRAGMENT.
    const bool vertex = stage == 0;
    // A copy, because the names added below steer the conditionals but are kept out of the
    // description, which receives the caller's keywords.
    std::vector<std::string> defines = keywords;
    defines.push_back(vertex ? "VERTEX" : "FRAGMENT");
    // Metal is among the devices that sample light-probe proxy volumes (OpenGL ES is not).
    defines.push_back(kMetalProxyVolumeDefine);
    return MetalProgramWriter(ReadTopLevel(ResolveGLSLConditionals(glsl, defines)), keywords, vertex).Write();
}

// The result is a 4-byte offset of the source, the entry name, a zero byte and the source without
// a terminator. A name of 4 letters gives the offset 4 + 4 + 1 = 9, with the zero byte at index 8
// and the source from index 9.
std::string MetalProgramBlob(const std::string& entry, const std::string& source)
{
    const uint32_t offset = uint32_t(4 + entry.size() + 1);
    std::string blob;
    // Writes the lowest byte first, so 9 is stored as 9, 0, 0, 0 whatever the byte order of the
    // machine running this.
    for (int i = 0; i < 4; ++i)
        blob += char(uint8_t(offset >> (8 * i)));
    blob += entry;
    blob += '\0';
    blob += source;
    return blob;
}
