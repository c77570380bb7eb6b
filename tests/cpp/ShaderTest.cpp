/*
 * Tests the Shader class from both ends. ParseShader splits one source text into vertex and
 * fragment stages at marker lines. LoadSource returns embedded built-in sources for exact names
 * only and reads any other name from disk byte for byte. With a live context from GLContextTest,
 * the tests cover construction, compilation, uniform setters and deletion, reading program state
 * back through GL rather than trusting the class's getters. ContextGoneScope shows the class
 * throws or skips GL calls when no context is alive, and CapturedStderr collects the diagnostics
 * the class prints instead of throwing.
 */
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "GL-Core/Shader.h"
#include "GLCoreTestSupport.h"
#include "GLTestFixture.h"
#include "Renderer/EmbeddedAssets.h"
#include "ThrowMessage.h"

namespace quorbel::test {
namespace {

using namespace std::string_literals;

// One parser case: name becomes the generated test's suffix, and vertex and fragment are the exact
// stage texts expected for source.
struct ParseCase {
    const char* name;
    std::string source;
    std::string vertex;
    std::string fragment;
};

// Each kept line comes out ending in a single "\n" whatever its ending was, with at most one CR
// stripped before it. For example, "a\r\r\n" loses one CR and gives "a\r\n". Any line containing
// "#shader" is a marker and is not kept; it switches stage only if it also contains "vertex" or
// "fragment" somewhere. Lines before the first marker are dropped.
const ParseCase kParseCases[] = {
    {"CrLfEndingsAndLastLineWithoutEnd", "#shader vertex\nx\r\n#shader fragment\ny", "x\n", "y\n"},
    {"ByteOrderMarkBeforeFirstMarker", "\xEF\xBB\xBF#shader vertex\nv\n", "v\n", ""},
    {"LinesBeforeFirstMarkerBelongNowhere", "// header\n\n#version 330 core\n#shader vertex\nv\n", "v\n", ""},
    {"MarkerWordsFoundAnywhereInTheLine",
     "#shader fragment\nf\n// #shader for the vertex stage\nv\n  #shader: fragment again\nf2\n", "v\n", "f\nf2\n"},
    {"SecondMarkerOfAKindAppends", "#shader vertex\na\n#shader fragment\nb\n#shader vertex\nc\n", "a\nc\n", "b\n"},
    {"MarkerNamingNoStageKeepsTheSection", "#shader vertex\na\n#shader geometry\nb\n", "a\nb\n", ""},
    {"EmptyLinesKeptAndNoneAddedAtTheEnd", "#shader vertex\n\na\n\n", "\na\n\n", ""},
    {"OnlyOneTrailingCrRemoved", "#shader vertex\na\r\r\n", "a\r\n", ""},
    {"NoMarkers", "#version 330 core\nvoid main() {}\n", "", ""},
    {"Empty", "", "", ""},
};

class ParseShaderTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseShaderTest, SplitsIntoStages)
{
    const ShaderSources sources = Shader::ParseShader(GetParam().source);
    EXPECT_EQ(sources.vertex, GetParam().vertex);
    EXPECT_EQ(sources.fragment, GetParam().fragment);
}

// Uses each case's name as the test suffix, so names must stay unique and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(Shader, ParseShaderTest, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Builds the string from the asset's pointer and size, so the data need not be NUL-terminated and
// embedded NULs are kept.
std::string AssetText(EmbeddedAssetIndex index)
{
    const EmbeddedAsset& asset = g_EmbeddedAssets[index];
    return std::string(reinterpret_cast<const char*>(asset.data), static_cast<std::size_t>(asset.size));
}

TEST(ShaderSourceTest, BuiltInNamesSelectTheirSources)
{
    EXPECT_EQ(Shader::LoadSource("@embed/Shaders/Basic"), AssetText(kBasicShaderAsset));
    EXPECT_EQ(Shader::LoadSource("@embed/Shaders/Texture"), AssetText(kTextureShaderAsset));
    EXPECT_EQ(Shader::LoadSource("@embed/Shaders/Text"), AssetText(kTextShaderAsset));
}

// Built-in matching is exact and case-sensitive, with no trimming or prefix match, and other
// @embed categories are not shader sources. All these names fall through to a file open that fails
// with the name in the message.
TEST(ShaderSourceTest, NamesThatOnlyResembleBuiltInsAreFilePaths)
{
    const char* const names[] = {
        "@embed/shaders/Basic", "@embed/Shaders/basic", "@embed/Shaders/Basi", "@embed/Shaders/Basicc",
        "@embed/Shaders/Basic ", " @embed/Shaders/Basic", "@embed/Shaders/", "@embed/Shaders/Texture/",
        "@embed/Font/Default", "@embed/Textures/Default",
    };
    // Each name is copied into a std::string so it can be concatenated into the expected message.
    for (const std::string name : names) {
        EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { Shader::LoadSource(name); }),
                  "[OpenGL Shader Processing] Could not open shader file: " + name);
    }
}

TEST(ShaderSourceTest, FileIsReadByteForByte)
{
    TempDir dir;
    // The s suffix keeps the embedded NUL and the text after it; a plain literal would stop at the
    // NUL.
    const std::string bytes = "#shader vertex\r\nline\0with nul\r\n\r\nno end"s;
    EXPECT_EQ(Shader::LoadSource(dir.Write("raw.shader", bytes)), bytes);
    // An existing empty file yields an empty string rather than an error.
    EXPECT_EQ(Shader::LoadSource(dir.Write("empty.shader", "")), "");
}

TEST(ShaderSourceTest, NamesThatAreNotRegularFilesCannotBeOpened)
{
    TempDir dir;
    const std::string goodFile = dir.Write("good.shader", "#shader vertex\nv\n");
    for (const UnopenablePath& c : UnopenablePaths(dir, goodFile)) {
        SCOPED_TRACE(c.kind);
        // The message names the whole path, the NUL written as \0, so that it
        // does not name goodFile, which exists.
        const std::string shown = c.path == goodFile + "\0.missing"s ? goodFile + "\\0.missing" : c.path;
        EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { Shader::LoadSource(c.path); }),
                  "[OpenGL Shader Processing] Could not open shader file: " + shown);
    }
}

// The vertex stage ends in "}\n\n" because the blank line before the fragment marker is kept. The
// rfind(..., 0) calls are starts-with checks.
TEST(ShaderSourceTest, BasicSourceParsesIntoFifteenAndTenLfLines)
{
    const ShaderSources sources = Shader::ParseShader(Shader::LoadSource("@embed/Shaders/Basic"));

    EXPECT_EQ(std::count(sources.vertex.begin(), sources.vertex.end(), '\n'), 15);
    EXPECT_EQ(std::count(sources.fragment.begin(), sources.fragment.end(), '\n'), 10);
    EXPECT_EQ(sources.vertex.find('\r'), std::string::npos);
    EXPECT_EQ(sources.fragment.find('\r'), std::string::npos);
    EXPECT_EQ(sources.vertex.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(sources.vertex.substr(sources.vertex.size() - 3), "}\n\n");
    EXPECT_EQ(sources.fragment.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(sources.fragment.substr(sources.fragment.size() - 2), "}\n");
}

// The constructor must check for a context first: the file does not exist, yet the expected
// message is the context error, not the open error.
TEST(ShaderContextTest, ConstructionWithoutContextThrowsBeforeTouchingGL)
{
    ContextGoneScope contextGone;
    EXPECT_EQ(ThrowMessage<std::runtime_error>([] { Shader shader("no/such/file.shader"); }),
              "[OpenGL Shader Processing] No OpenGL context: call Application.init() first");
}

using ShaderTest = GLContextTest;

// The value starts at 0, so a query that writes nothing reads as not linked and no shaders
// attached.
GLint ProgramParameter(GLuint program, GLenum parameter)
{
    GLint value = 0;
    glGetProgramiv(program, parameter, &value);
    return value;
}

TEST_F(ShaderTest, BuiltInShadersLinkSilently)
{
    for (const std::string name : {"@embed/Shaders/Basic", "@embed/Shaders/Texture", "@embed/Shaders/Text"}) {
        std::unique_ptr<Shader> shader;
        // The constructor runs inside CapturedStderr, so any compile or link log it prints is
        // caught; empty output means the built-ins compile without warnings.
        const std::string output = CapturedStderr([&] { shader = std::make_unique<Shader>(name); });

        EXPECT_EQ(output, "") << name;
        EXPECT_EQ(shader->GetFilePath(), name);
        EXPECT_EQ(ProgramParameter(shader->GetRendererID(), GL_LINK_STATUS), GL_TRUE) << name;
    }
}

TEST_F(ShaderTest, MissingFileThrowsTheOpenError)
{
    EXPECT_EQ(ThrowMessage<std::runtime_error>([] { Shader shader("no/such/file.shader"); }),
              "[OpenGL Shader Processing] Could not open shader file: no/such/file.shader");
}

const char* const kGoodVertexStage = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
const char* const kGoodFragmentStage = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
const char* const kBrokenStage = "#version 330 core\nvoid main() { undeclared = 1; }\n";

struct BrokenStageCase {
    const char* stage;
    std::string source;
};

// A stage that fails to compile does not throw. The constructor prints a header naming the stage
// followed by the driver's log, and still links a program.
TEST_F(ShaderTest, StageThatFailsToCompileReportsTheDriverLogAndStillConstructs)
{
    const BrokenStageCase cases[] = {
        {"Vertex", "#shader vertex\n"s + kBrokenStage + "#shader fragment\n" + kGoodFragmentStage},
        {"Fragment", "#shader vertex\n"s + kGoodVertexStage + "#shader fragment\n" + kBrokenStage},
    };
    TempDir dir;
    for (const BrokenStageCase& c : cases) {
        const std::string path = dir.Write(std::string(c.stage) + ".shader", c.source);
        std::unique_ptr<Shader> shader;
        const std::string output = CapturedStderr([&] { shader = std::make_unique<Shader>(path); });

        const std::string header = "[OpenGL Shader Compilation] "s + c.stage + " shader compilation failed! Error :\n";
        // ASSERT ends the test on a mismatch, so substr never runs on output shorter than the
        // header.
        ASSERT_EQ(output.compare(0, header.size(), header), 0) << output;
        const std::string log = output.substr(header.size());
        EXPECT_NE(log.find("undeclared"), std::string::npos) << "driver log missing: " << output;
        EXPECT_EQ(log.back(), '\n');
        // Only the stage that compiled is attached.
        EXPECT_EQ(ProgramParameter(shader->GetRendererID(), GL_ATTACHED_SHADERS), 1);
    }
}

TEST_F(ShaderTest, CompileShaderReturnsZeroOnlyOnFailure)
{
    const GLuint good = Shader::CompileShader(GL_VERTEX_SHADER, kGoodVertexStage);
    EXPECT_NE(good, 0u);
    EXPECT_EQ(glIsShader(good), GL_TRUE);
    glDeleteShader(good);

    // Starts at a nonzero value, so the zero checked below can only come from CompileShader.
    unsigned int broken = 1;
    // The capture keeps the expected failure log out of the test output.
    CapturedStderr([&] { broken = Shader::CompileShader(GL_FRAGMENT_SHADER, kBrokenStage); });
    EXPECT_EQ(broken, 0u);
}

// The warning names the shader's path in parentheses. It appears twice because SetUniform4f looks
// the name up once and the direct GetUniformLocation call looks it up again; a cached -1 would
// print only one.
TEST_F(ShaderTest, MissingUniformWarnsOnEveryUseAndIsNotCached)
{
    Shader shader("@embed/Shaders/Basic");
    shader.Bind();

    const std::string output = CapturedStderr([&] {
        shader.SetUniform4f("u_Missing", 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(shader.GetUniformLocation("u_Missing"), -1);
    });

    const std::string warning = "[OpenGL Shader Uniform](@embed/Shaders/Basic) : Shader uniform u_Missing doesn't exist !\n";
    EXPECT_EQ(output, warning + warning);
}

TEST_F(ShaderTest, SettersWriteTheProgramsUniforms)
{
    Shader shader("@embed/Shaders/Texture");
    shader.Bind();
    // The entries run from 1 to 16 in column-major order, so value_ptr yields 1, 2, ..., 16. Any
    // transposition by SetUniformMat4f would reorder what glGetUniformfv reads back.
    glm::mat4 matrix;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            matrix[column][row] = static_cast<float>(column * 4 + row + 1);

    const std::string output = CapturedStderr([&] {
        shader.SetUniform4f("u_Color", 0.25f, 0.5f, 0.75f, 1.0f);
        shader.SetUniformMat4f("u_MVP", matrix);
        shader.SetUniform1i("u_Texture", 3);
    });
    // Empty output also shows all three names exist in the Texture shader.
    EXPECT_EQ(output, "");

    const GLuint program = shader.GetRendererID();
    float color[4] = {};
    glGetUniformfv(program, shader.GetUniformLocation("u_Color"), color);
    EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    float mvp[16] = {};
    glGetUniformfv(program, shader.GetUniformLocation("u_MVP"), mvp);
    const float* expected = glm::value_ptr(matrix);
    EXPECT_EQ(std::vector<float>(mvp, mvp + 16), std::vector<float>(expected, expected + 16));
    GLint slot = 0;
    glGetUniformiv(program, shader.GetUniformLocation("u_Texture"), &slot);
    EXPECT_EQ(slot, 3);
}

// Both checks are needed: a deleted program that is still current is only flagged for deletion,
// and glIsProgram keeps reporting it. So GL_FALSE here also proves the destructor unbound it.
TEST_F(ShaderTest, DestructionLeavesNoProgramCurrentAndDeletesIt)
{
    auto shader = std::make_unique<Shader>("@embed/Shaders/Basic");
    const GLuint program = shader->GetRendererID();
    shader->Bind();

    shader.reset();

    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(glIsProgram(program), GL_FALSE);
}

// With the context reported gone, the destructor skips glDeleteProgram, so the name survives. The
// test deletes it itself so later tests start clean.
TEST_F(ShaderTest, NothingIsDeletedOnceTheContextIsGone)
{
    auto shader = std::make_unique<Shader>("@embed/Shaders/Basic");
    const GLuint program = shader->GetRendererID();
    {
        ContextGoneScope contextGone;
        shader.reset();
    }
    EXPECT_EQ(glIsProgram(program), GL_TRUE);
    glDeleteProgram(program);
}

} // namespace
} // namespace quorbel::test
