#include "Tools/DataGen/MetalShaderWriter.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace
{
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
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Evaluates a conditional's expression of defined(NAME), !, &&, || and parentheses.
class ConditionEvaluator
{
public:
    ConditionEvaluator(const std::string& text, const std::set<std::string>& defines)
        : m_Text(text), m_Defines(defines) {}

    bool Evaluate()
    {
        const bool value = Or();
        Skip();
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
    bool Or()
    {
        bool value = And();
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
    uint32_t type;
};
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
    return nullptr;
}

// Every GLSL type word the code may use, with its Metal word.
const std::map<std::string, std::string>& TypeWords()
{
    static const std::map<std::string, std::string> words = {{"vec2", "float2"}, {"vec3", "float3"}, {"vec4", "float4"}, {"ivec2", "int2"},
        {"ivec3", "int3"}, {"ivec4", "int4"}, {"bvec2", "bool2"}, {"bvec3", "bool3"}, {"bvec4", "bool4"}, {"uvec2", "uint2"}, {"uvec3", "uint3"},
        {"uvec4", "uint4"}, {"mat2", "float2x2"}, {"mat3", "float3x3"}, {"mat4", "float4x4"}, {"inversesqrt", "rsqrt"}, {"mod", "fmod"}};
    return words;
}

struct Uniform
{
    std::string type;
    std::string name;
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
    const char* metal = "texture2d<float>";
};

// Splits "prec type name[N]" after its storage words are gone.
Uniform ReadDeclaration(const std::string& text)
{
    static const std::regex kDeclaration(R"(^(?:(?:highp|mediump|lowp)\s+)?(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;$)");
    std::smatch match;
    const std::string trimmed = Trim(text);
    if (!std::regex_match(trimmed, match, kDeclaration))
        throw std::runtime_error("unreadable declaration: " + trimmed);
    Uniform uniform;
    uniform.type = match[1].str();
    uniform.name = match[2].str();
    uniform.arraySize = match[3].matched ? uint32_t(std::stoul(match[3].str())) : 0;
    return uniform;
}

// The index of the parenthesis that closes the one at open, or npos.
size_t ClosingParenthesis(const std::string& text, size_t open)
{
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
    for (size_t from = out.size(); from != std::string::npos;)
    {
        const size_t at = out.rfind(name, from);
        if (at == std::string::npos)
            break;
        from = at == 0 ? std::string::npos : at - 1;
        const size_t end = at + name.size();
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
        const bool member = i > 0 && text[i - 1] == '.';
        auto found = member ? table.end() : table.find(word);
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
    static const std::regex kSemantic(R"(^(POSITION|NORMAL|COLOR|TEXCOORD|TANGENT)(\d)$)");
    std::smatch match;
    if (!std::regex_match(semantic, match, kSemantic))
        return -1;
    const std::string kind = match[1].str();
    const int index = std::stoi(match[2].str());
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
        offset = (offset + type->alignment - 1) / type->alignment * type->alignment;
        BinaryProgramDesc::Parameter parameter;
        parameter.name = member.name;
        parameter.type = type->type;
        parameter.rows = type->matrix ? 4 : 1;
        parameter.columns = type->columns;
        parameter.matrix = type->matrix;
        parameter.arraySize = member.arraySize;
        parameter.index = offset;
        parameters.push_back(parameter);
        structText += "    " + std::string(type->metal) + " " + member.name + (member.arraySize != 0 ? "[" + std::to_string(member.arraySize) + "]" : "") + ";\n";
        offset += type->size * std::max<uint32_t>(1, member.arraySize);
    }
    return (offset + 15) / 16 * 16;
}
}

std::string ResolveGLSLConditionals(const std::string& text, std::vector<std::string> defineList)
{
    std::set<std::string> defines(defineList.begin(), defineList.end());
    struct Level
    {
        bool outerActive;
        bool active;
        bool taken;
    };
    std::vector<Level> levels;
    auto active = [&] { return levels.empty() || levels.back().active; };
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line))
    {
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
            continue;
        }
        if (active() && !trimmed.empty())
            out += line + "\n";
    }
    if (!levels.empty())
        throw std::runtime_error("#if without #endif");
    return out;
}

MetalProgramText WriteMetalProgram(const std::string& glsl, const std::vector<std::string>& keywords, int stage)
{
    const bool vertex = stage == 0;
    std::vector<std::string> defines = keywords;
    defines.push_back(vertex ? "VERTEX" : "FRAGMENT");
    // Metal is among the devices that sample light-probe proxy volumes (OpenGL ES is not).
    defines.push_back(kMetalProxyVolumeDefine);
    const std::string flat = ResolveGLSLConditionals(glsl, defines);

    // The declarations at the top level, and the code that remains.
    std::vector<Uniform> uniforms;
    std::vector<Block> blocks;
    std::vector<Varying> inputs, outputs;
    std::vector<Sampler> samplers;
    std::string code;
    {
        std::istringstream lines(flat);
        std::string line;
        int depth = 0;
        Block* openBlock = nullptr;
        bool blockBody = false;
        static const std::regex kBlock(R"(^layout\s*\(\s*std140\s*\)\s*uniform\s+(\w+)$)");
        static const std::regex kSampler(R"(^uniform\s+(?:(?:highp|mediump|lowp)\s+)?(sampler2D|samplerCube|sampler3D)\s+(\w+)\s*;$)");
        static const std::regex kInOut(R"(^(flat\s+)?(?:layout\s*\(\s*location\s*=\s*\d+\s*\)\s*)?(in|out)\s+(.*)$)");
        while (std::getline(lines, line))
        {
            const std::string trimmed = Trim(line);
            std::smatch match;
            if (openBlock != nullptr)
            {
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
                if (std::regex_match(trimmed, match, kBlock))
                {
                    blocks.push_back({match[1].str(), {}});
                    openBlock = &blocks.back();
                    blockBody = false;
                    continue;
                }
                if (std::regex_match(trimmed, match, kSampler))
                {
                    const std::string kind = match[1].str();
                    samplers.push_back(kind == "samplerCube" ? Sampler {match[2].str(), 4, "texturecube<float>"}
                                       : kind == "sampler3D" ? Sampler {match[2].str(), 3, "texture3d<float>"}
                                                             : Sampler {match[2].str(), 2, "texture2d<float>"});
                    continue;
                }
                if (trimmed.compare(0, 8, "uniform ") == 0)
                {
                    uniforms.push_back(ReadDeclaration(trimmed.substr(8)));
                    continue;
                }
                if (std::regex_match(trimmed, match, kInOut))
                {
                    const Uniform declared = ReadDeclaration(match[3].str());
                    Varying varying {declared.type, declared.name, match[1].matched};
                    (match[2].str() == "in" ? inputs : outputs).push_back(varying);
                    continue;
                }
                if (trimmed.compare(0, 10, "precision ") == 0)
                    continue;
            }
            for (char c : trimmed)
                depth += c == '{' ? 1 : c == '}' ? -1
                                                 : 0;
            code += line + "\n";
        }
    }
    if (code.find("void main()") == std::string::npos)
        throw std::runtime_error("no main function");

    MetalProgramText program;
    BinaryProgramDesc& desc = program.desc;
    desc.programType = vertex ? 23 : 24;
    desc.keywords = keywords;
    std::map<std::string, std::string> names;
    std::string declarations;

    // Constant buffers: the stage's uniforms that its code reads, then each block it reads.
    // The chunk's first buffer holds loose values, which Metal has no place for: it stays empty.
    desc.constantBuffers.push_back({"", 0, {}, {}});
    std::vector<std::string> bufferParameters;
    const std::string globalsName = vertex ? "VGlobals" : "FGlobals";
    std::vector<Uniform> used;
    for (const Uniform& uniform : uniforms)
        if (Mentions(code, uniform.name))
            used.push_back(uniform);
    uint32_t bufferIndex = 0;
    auto addBuffer = [&](const std::string& name, const std::vector<Uniform>& members) {
        BinaryProgramDesc::ConstantBuffer buffer;
        buffer.name = name;
        std::string structText;
        buffer.size = LayOut(members, buffer.parameters, structText);
        declarations += "struct " + name + "_Type\n{\n" + structText + "};\n\n";
        desc.constantBuffers.push_back(buffer);
        desc.bindings.push_back({name, 1, bufferIndex, 0, 0});
        bufferParameters.push_back("constant " + name + "_Type& " + name + " [[ buffer(" + std::to_string(bufferIndex) + ") ]]");
        for (const Uniform& member : members)
            names[member.name] = name + "." + member.name;
        ++bufferIndex;
    };
    if (!used.empty())
        addBuffer(globalsName, used);
    for (const Block& block : blocks)
    {
        bool read = false;
        for (const Uniform& member : block.members)
            read = read || Mentions(code, member.name);
        if (read)
            addBuffer(block.name, block.members);
    }

    // Textures, each with its sampler at the same index.
    std::vector<std::string> resourceParameters, resourceArguments;
    uint32_t textureIndex = 0;
    for (const Sampler& sampler : samplers)
    {
        if (!Mentions(code, sampler.name))
            continue;
        const std::string index = std::to_string(textureIndex);
        desc.bindings.push_back({sampler.name, 0, textureIndex, (textureIndex << 8) | sampler.dimension, 0});
        resourceParameters.push_back(std::string(sampler.metal) + " " + sampler.name + " [[ texture(" + index + ") ]]");
        resourceParameters.push_back("sampler sampler" + sampler.name + " [[ sampler(" + index + ") ]]");
        resourceArguments.push_back(sampler.name);
        resourceArguments.push_back("sampler" + sampler.name);
        ++textureIndex;
    }

    // The stage's inputs and outputs.
    std::string inputStruct, outputStruct;
    const std::string inputType = vertex ? "Mtl_VertexIn" : "Mtl_FragmentIn";
    const std::string outputType = vertex ? "Mtl_VertexOut" : "Mtl_FragmentOut";
    if (vertex)
    {
        uint32_t attribute = 0;
        for (const Varying& input : inputs)
        {
            if (input.name.compare(0, 3, "in_") != 0 || ChannelOf(input.name.substr(3)) < 0)
                throw std::runtime_error("vertex input without a channel: " + input.name);
            const std::string semantic = input.name.substr(3);
            const int channel = ChannelOf(semantic);
            inputStruct += "    " + MetalType(input.type) + " " + semantic + " [[ attribute(" + std::to_string(attribute++) + ") ]] ;\n";
            desc.channels.push_back({uint32_t(channel), uint32_t(12 + channel)});
            desc.sourceMap |= 1u << channel;
            names[input.name] = "input." + semantic;
        }
        outputStruct += "    float4 mtl_Position [[ position ]];\n";
        for (const Varying& output : outputs)
        {
            outputStruct += "    " + MetalType(output.type) + " " + output.name + " [[ user(" + output.name + ")" + (output.flat ? ", flat" : "") + " ]];\n";
            names[output.name] = "output." + output.name;
        }
        names["gl_Position"] = "output.mtl_Position";
        names["gl_InstanceID"] = "int(mtl_InstanceID)";
    }
    else
    {
        for (const Varying& input : inputs)
        {
            inputStruct += "    " + MetalType(input.type) + " " + input.name + " [[ user(" + input.name + ")" + (input.flat ? ", flat" : "") + " ]];\n";
            names[input.name] = "input." + input.name;
        }
        if (Mentions(code, "gl_FragCoord"))
        {
            inputStruct += "    float4 mtl_FragCoord [[ position ]];\n";
            names["gl_FragCoord"] = "input.mtl_FragCoord";
        }
        for (size_t i = 0; i < outputs.size(); ++i)
        {
            outputStruct += "    " + MetalType(outputs[i].type) + " " + outputs[i].name + " [[ color(" + std::to_string(i) + ") ]];\n";
            names[outputs[i].name] = "output." + outputs[i].name;
        }
    }
    if (!inputStruct.empty())
        declarations += "struct " + inputType + "\n{\n" + inputStruct + "};\n\n";
    declarations += "struct " + outputType + "\n{\n" + outputStruct + "};\n\n";

    // Helper functions receive what the entry point receives.
    std::vector<std::string> helperParameters = bufferParameters;
    for (std::string& parameter : helperParameters)
        parameter = parameter.substr(0, parameter.find(" [["));
    std::vector<std::string> helperArguments;
    for (const std::string& parameter : bufferParameters)
    {
        const size_t end = parameter.find(" [[");
        helperArguments.push_back(parameter.substr(parameter.rfind(' ', end - 1) + 1, end - parameter.rfind(' ', end - 1) - 1));
    }
    if (!inputStruct.empty())
    {
        helperParameters.push_back("thread const " + inputType + "& input");
        helperArguments.push_back("input");
    }
    for (size_t i = 0; i < resourceParameters.size(); ++i)
    {
        helperParameters.push_back(resourceParameters[i].substr(0, resourceParameters[i].find(" [[")));
        helperArguments.push_back(resourceArguments[i]);
    }
    auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts)
            text += (text.empty() ? "" : ", ") + part;
        return text;
    };
    static const std::regex kHelper(R"((^|\n)[ \t]*(?:(?:highp|mediump|lowp)\s+)?\w+\s+(\w+)\s*\([^)\n]*\)\s*\n\{)");
    std::vector<std::string> helpers;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), kHelper); it != std::sregex_iterator(); ++it)
        if ((*it)[2].str() != "main")
            helpers.push_back((*it)[2].str());
    // Definitions are marked first, which keeps the calls' rewrite off them.
    const std::string kMarker = "#DEF";
    for (const std::string& helper : helpers)
        code = std::regex_replace(code, std::regex("\\b" + helper + "\\s*\\(([^)\\n]*)\\)(\\s*\\n\\{)"), helper + kMarker + "($1)$2");
    for (const std::string& helper : helpers)
        code = RewriteCalls(code, helper, [&](const std::vector<std::string>& arguments) {
            std::vector<std::string> all = helperArguments;
            for (const std::string& argument : arguments)
                if (!argument.empty())
                    all.push_back(argument);
            return helper + "(" + join(all) + ")";
        });
    for (size_t at = code.find(kMarker); at != std::string::npos; at = code.find(kMarker, at))
    {
        const size_t open = at + kMarker.size();
        const size_t close = ClosingParenthesis(code, open);
        std::vector<std::string> all = helperParameters;
        for (const std::string& parameter : SplitArguments(code.substr(open + 1, close - open - 1)))
            if (!parameter.empty())
                all.push_back(parameter);
        code.replace(at, close + 1 - at, "(" + join(all) + ")");
    }

    // Sampling and the vector comparisons.
    code = RewriteCalls(code, "textureLod", [](const std::vector<std::string>& a) {
        if (a.size() != 3)
            throw std::runtime_error("textureLod with " + std::to_string(a.size()) + " arguments");
        return a[0] + ".sample(sampler" + a[0] + ", " + a[1] + ", level(" + a[2] + "))";
    });
    code = RewriteCalls(code, "texture", [](const std::vector<std::string>& a) {
        if (a.size() != 2)
            throw std::runtime_error("texture with " + std::to_string(a.size()) + " arguments");
        return a[0] + ".sample(sampler" + a[0] + ", " + a[1] + ")";
    });
    const std::pair<const char*, const char*> comparisons[] = {{"greaterThanEqual", ">="}, {"lessThanEqual", "<="}, {"greaterThan", ">"},
        {"lessThan", "<"}, {"notEqual", "!="}, {"equal", "=="}};
    for (const auto& [function, op] : comparisons)
        code = RewriteCalls(code, function, [op = std::string(op), function = std::string(function)](const std::vector<std::string>& a) {
            if (a.size() != 2)
                throw std::runtime_error(function + " with " + std::to_string(a.size()) + " arguments");
            return "(" + a[0] + " " + op + " " + a[1] + ")";
        });
    code = std::regex_replace(code, std::regex(R"(\bdiscard\s*;)"), "discard_fragment();");
    code = std::regex_replace(code, std::regex(R"(\b(highp|mediump|lowp)\s+)"), "");
    code = RewriteIdentifiers(code, TypeWords());
    code = RewriteIdentifiers(code, names);

    // The entry point: its result starts empty and is returned at every exit.
    std::vector<std::string> entryParameters;
    if (!inputStruct.empty())
        entryParameters.push_back(inputType + " input [[ stage_in ]]");
    entryParameters.insert(entryParameters.end(), bufferParameters.begin(), bufferParameters.end());
    entryParameters.insert(entryParameters.end(), resourceParameters.begin(), resourceParameters.end());
    if (vertex && Mentions(code, "mtl_InstanceID"))
        entryParameters.push_back("uint mtl_InstanceID [[ instance_id ]]");
    const size_t mainAt = code.find("void main()");
    const size_t open = code.find('{', mainAt);
    int depth = 0;
    size_t close = std::string::npos;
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
    body = std::regex_replace(body, std::regex(R"(\breturn\s*;)"), "return output;");
    const std::string entry = std::string(vertex ? "vertex " : "fragment ") + outputType + " " + kMetalEntryName + "(" + join(entryParameters) +
                              ")\n{\n    " + outputType + " output = {};" + body + "    return output;\n}\n";
    code = code.substr(0, mainAt) + entry + code.substr(close + 1);

    program.source = "#include <metal_stdlib>\n#include <metal_texture>\nusing namespace metal;\n\n" + declarations + code;
    desc.code = MetalProgramBlob(kMetalEntryName, program.source);
    return program;
}

std::string MetalProgramBlob(const std::string& entry, const std::string& source)
{
    const uint32_t offset = uint32_t(4 + entry.size() + 1);
    std::string blob;
    for (int i = 0; i < 4; ++i)
        blob += char(uint8_t(offset >> (8 * i)));
    blob += entry;
    blob += '\0';
    blob += source;
    return blob;
}
