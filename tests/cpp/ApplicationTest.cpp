#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Core/Application.h"
#include "Core/InputManager.h"
#include "Core/MapAt.h"
#include "Core/Object.h"
#include "Core/Scene.h"
#include "Core/TextObject.h"
#include "Core/WorldContext.h"
#include "GL-Core/GLErrorCheck.h"
#include "GLCoreTestSupport.h"
#include "GLTestFixture.h"
#include "ThrowMessage.h"

namespace quorbel::test {
namespace {

using inputs::Key;
using types::Vec2;
using types::Vec4;
using Rgb = std::array<int, 3>;

// 400 x 200 pixels show 400 x 200 world units: one unit per pixel, origin at (200, 100).
constexpr int kWidth = 400;
constexpr int kHeight = 200;
constexpr int kMaxFramesToWait = 3000;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

MeshDesc Quad(Vec2 halfSize)
{
    return MeshDesc{halfSize, {{0, 2}, {0, 2}, {0, 4}}, {0, 1, 2, 2, 3, 0}, GeometryType::Quad};
}

std::shared_ptr<Object> SpawnColoured(Scene& scene, Vec2 pos, Vec2 halfSize, Vec4 colour, int z = 0)
{
    auto object = scene.SpawnObject(Quad(halfSize), MaterialDesc{"@embed/Shaders/Basic", false, "", 0}, pos, z);
    object->SetColor(colour);
    return object;
}

// The frame that Render just presented; (0, 0) is bottom left. Mesa's software
// rasteriser keeps the back buffer's content across the swap.
std::vector<unsigned char> PresentedPixels(int x, int y, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgb PresentedPixel(int x, int y)
{
    const auto p = PresentedPixels(x, y, 1, 1);
    return {p[0], p[1], p[2]};
}

// Pixel of a world position in a kWidth x kHeight frame.
Rgb PresentedAt(Vec2 world)
{
    return PresentedPixel(static_cast<int>(world.x) + kWidth / 2, static_cast<int>(world.y) + kHeight / 2);
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory back; there LeakSanitizer checks the cycles instead.
constexpr bool kResidentMemoryIsMeaningful = false;
#else
constexpr bool kResidentMemoryIsMeaningful = true;
#endif

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Tests that open windows skip (or fail, when a display is required) without one.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (glfwInit() == GLFW_TRUE) {
            glfwTerminate();
            return;
        }
        if (DisplayIsRequired())
            GTEST_FAIL() << "no display for a window";
        GTEST_SKIP() << "no display for a window";
    }

    void Open(Application& app, int width = kWidth, int height = kHeight)
    {
        ASSERT_EQ(app.Init(width, height), 0);
    }

    // Renders until the condition holds, at most kMaxFramesToWait frames.
    static bool RenderUntil(Application& app, const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < kMaxFramesToWait; ++frame) {
            app.Render();
            if (condition())
                return true;
        }
        return false;
    }
};

TEST(ApplicationWithoutWindow, CallsThatNeedAWindowFailAndChangeNothing)
{
    Application app("no window");
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Render", [&] { app.Render(); }},
        {"ShouldClose", [&] { app.ShouldClose(); }},
        {"MakeNewScene", [&] { app.MakeNewScene(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const std::string message = ThrowMessage<std::runtime_error>(call);
        EXPECT_TRUE(StartsWith(message, "[Application] ")) << message;
        EXPECT_NE(message.find(name), std::string::npos) << message;
    }
    app.Quit();
    app.Quit();
    EXPECT_EQ(app.GetWindow(), nullptr);
    EXPECT_EQ(app.GetWorld(), nullptr);
    EXPECT_EQ(app.GetScene(), nullptr);
    EXPECT_EQ(app.GetNow(), 0.0);
    EXPECT_EQ(app.GetDeltaTime(), 0.0);
}

TEST(ApplicationWithoutWindow, InputForwardersNeedNoApplication)
{
    EXPECT_FALSE(Application::IsKeyDown(Key::A));
    EXPECT_FALSE(Application::WasKeyPressed(Key::A));
    EXPECT_FALSE(Application::WasKeyReleased(Key::A));
    Application::CreateInputAction("forwarded", {Key::Space}, Hold);
    EXPECT_FALSE(Application::IsActionActive("forwarded"));
    EXPECT_EQ(ThrowMessage<std::runtime_error>([] { Application::IsActionActive("missing"); }),
              "Input action: missing does not exist.");
}

TEST(ApplicationWithoutWindow, WorldProjectionIs200UnitsTallAndCentred)
{
    struct Case {
        int width;
        int height;
        float xScale;  // 2 / world width
    };
    for (const Case& c : {Case{400, 200, 2.0f / 400.0f}, Case{300, 200, 2.0f / 300.0f}, Case{200, 400, 0.02f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const glm::mat4 m = MakeWorldProjection(c.width, c.height);
        const glm::mat4 expected(glm::vec4(c.xScale, 0, 0, 0), glm::vec4(0, 0.01f, 0, 0),
                                 glm::vec4(0, 0, -1, 0), glm::vec4(0, 0, 0, 1));
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_FLOAT_EQ(m[column][row], expected[column][row]) << column << "," << row;
    }
    // A minimised window (height 0) gives an unusable matrix, not an error.
    EXPECT_EQ(MakeWorldProjection(400, 0)[1][1], 0.01f);
    EXPECT_EQ(MakeWorldProjection(400, 0)[0][0], 0.0f);
}

TEST(ApplicationWithoutWindow, InitWithoutADisplayReturnsMinusOne)
{
    // A child process, so that the display variable of this one stays as it is.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        Application app("no display");
        const bool failedCleanly = app.Init(100, 100) == -1 && app.GetWindow() == nullptr &&
                                   app.GetWorld() == nullptr && !g_GLContextAlive;
        _exit(failedCleanly ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ApplicationTest, InitWithAZeroOrNegativeSizeFailsWithOneGlfwErrorLine)
{
    for (const auto& [width, height] :
         {std::pair{0, 100}, std::pair{100, 0}, std::pair{-1, 64}, std::pair{64, -5}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Application app("zero");
        int result = 0;
        const std::string errors = CapturedStderr([&] { result = app.Init(width, height); });

        EXPECT_EQ(result, -1);
        EXPECT_EQ(Count(errors, "GLFW Error ("), 1u) << errors;
        EXPECT_EQ(app.GetWindow(), nullptr);
        EXPECT_FALSE(g_GLContextAlive);
        // GLFW was terminated properly: a valid size works afterwards.
        Open(app, 64, 64);
        app.Quit();
    }
}

TEST_F(ApplicationTest, InitOpensTheWindowAndQuitTearsItDown)
{
    Application app("lifecycle");
    Open(app);
    EXPECT_NE(app.GetWindow(), nullptr);
    EXPECT_NE(app.GetWorld(), nullptr);
    EXPECT_EQ(app.GetScene(), nullptr);
    EXPECT_TRUE(g_GLContextAlive);
    EXPECT_FALSE(app.ShouldClose());
    const std::string noScene = ThrowMessage<std::runtime_error>([&] { app.Render(); });
    EXPECT_TRUE(StartsWith(noScene, "[Application] ")) << noScene;
    EXPECT_EQ(app.GetNow(), 0.0);

    app.Quit();
    EXPECT_EQ(app.GetWindow(), nullptr);
    EXPECT_EQ(app.GetWorld(), nullptr);
    EXPECT_FALSE(g_GLContextAlive);
    app.Quit();

    // Closed: Init starts again from the top.
    Open(app);
    app.MakeNewScene();
    app.Render();
}

TEST_F(ApplicationTest, InitWhileAWindowIsOpenFailsAndChangesNothing)
{
    Application first("first");
    Open(first);
    auto scene = first.MakeNewScene();
    GLFWwindow* window = first.GetWindow();
    auto world = first.GetWorld();

    const std::string again = ThrowMessage<std::runtime_error>([&] { first.Init(kWidth, kHeight); });
    EXPECT_TRUE(StartsWith(again, "[Application] ")) << again;
    // GLFW is shared by the process: a second application must not open (and later terminate) it.
    Application second("second");
    const std::string other = ThrowMessage<std::runtime_error>([&] { second.Init(kWidth, kHeight); });
    EXPECT_TRUE(StartsWith(other, "[Application] ")) << other;
    EXPECT_EQ(second.GetWindow(), nullptr);
    second.Quit();  // nothing to tear down: must leave the first window alone

    EXPECT_EQ(first.GetWindow(), window);
    EXPECT_EQ(first.GetWorld(), world);
    EXPECT_EQ(first.GetScene(), scene);
    first.Render();

    first.Quit();
    Open(second);
    second.MakeNewScene();
    second.Render();
}

TEST_F(ApplicationTest, TimeIsTakenByEachRender)
{
    Application app("time");
    Open(app);
    app.MakeNewScene();
    EXPECT_EQ(app.GetNow(), 0.0);
    EXPECT_EQ(app.GetDeltaTime(), 0.0);

    app.Render();
    const double first = app.GetNow();
    EXPECT_GT(first, 0.0);
    EXPECT_EQ(app.GetDeltaTime(), first);  // the previous clock value starts at 0

    app.ShouldClose();
    EXPECT_EQ(app.GetNow(), first);

    app.Render();
    const double second = app.GetNow();
    EXPECT_EQ(app.GetDeltaTime(), second - first);

    // The clock restarts with a new Init, the time members do not.
    app.Quit();
    EXPECT_EQ(app.GetNow(), second);
    Open(app);
    app.MakeNewScene();
    app.Render();
    EXPECT_EQ(app.GetDeltaTime(), app.GetNow() - second);
}

TEST_F(ApplicationTest, AFrameShowsClearColourSpritesInZOrderAndTextOnTop)
{
    Application app("frame");
    Open(app);
    auto scene = app.MakeNewScene();
    app.SetClearColor(0, 0, 1, 1);

    // Half size (20, 10) at (50, 25): world x 30..70, y 15..35.
    SpawnColoured(*scene, {50, 25}, {20, 10}, {1, 0, 0, 1});
    // Higher z first: the draw order must come from z, not from spawn order.
    SpawnColoured(*scene, {-100, -50}, {30, 30}, {0, 1, 0, 1}, 1);
    SpawnColoured(*scene, {-80, -50}, {30, 30}, {1, 0, 0, 1}, 0);
    // White backdrop under a black label.
    SpawnColoured(*scene, {-110, 50}, {80, 40}, {1, 1, 1, 1}, 5);
    scene->SpawnTextObject({-150, 40}, "HHHH", 24.0f);
    app.Render();

    const Rgb blue{0, 0, 255};
    const Rgb red{255, 0, 0};
    const Rgb green{0, 255, 0};
    EXPECT_EQ(PresentedPixel(0, 0), blue);
    EXPECT_EQ(PresentedPixel(kWidth - 1, kHeight - 1), blue);
    EXPECT_EQ(PresentedAt({50, 25}), red);
    EXPECT_EQ(PresentedAt({32, 17}), red);
    EXPECT_EQ(PresentedAt({50, 37}), blue);  // y grows upwards, 200 units tall
    EXPECT_EQ(PresentedAt({72, 25}), blue);
    EXPECT_EQ(PresentedAt({28, 25}), blue);
    EXPECT_EQ(PresentedAt({-90, -50}), green);  // overlap: z 1 over z 0
    EXPECT_EQ(PresentedAt({-60, -50}), red);

    // The label's glyphs darken part of the white backdrop around its baseline.
    const auto label = PresentedPixels(kWidth / 2 - 150, kHeight / 2 + 40, 100, 24);
    int dark = 0;
    for (std::size_t i = 0; i < label.size(); i += 4)
        dark += label[i] < 128 && label[i + 1] < 128 && label[i + 2] < 128;
    EXPECT_GT(dark, 100);
    EXPECT_EQ(PresentedAt({-40, 80}), (Rgb{255, 255, 255}));
}

TEST_F(ApplicationTest, ResizingChangesTheWorldWidthButNotItsHeight)
{
    Application app("resize");
    Open(app);
    auto scene = app.MakeNewScene();
    SpawnColoured(*scene, {50, 25}, {5, 5}, {1, 0, 0, 1});
    app.Render();
    EXPECT_FLOAT_EQ(app.GetWorld()->camera.projection[0][0], 2.0f / 400.0f);

    glfwSetWindowSize(app.GetWindow(), 200, 200);
    ASSERT_TRUE(RenderUntil(app, [&] { return app.GetWorld()->camera.projection[0][0] == 0.01f; }))
        << "the window never reached 200 x 200";

    EXPECT_EQ(app.GetWorld()->camera.projection[1][1], 0.01f);
    app.Render();
    // Still one world unit per pixel vertically: the sprite stays 25 units above the centre.
    EXPECT_EQ(PresentedPixel(100 + 50, 100 + 25), (Rgb{255, 0, 0}));
}

TEST_F(ApplicationTest, MakeNewSceneEmptiesTheOldSceneAndKeepsTheWorld)
{
    Application app("scenes");
    Open(app);
    auto first = app.MakeNewScene();
    auto old = SpawnColoured(*first, {0, 0}, {10, 10}, {1, 0, 0, 1});
    old->AddCollisionBox({{0, 0}, 10, 10});
    auto world = app.GetWorld();

    auto second = app.MakeNewScene();

    EXPECT_NE(second, first);
    EXPECT_EQ(app.GetWorld(), world);
    EXPECT_EQ(&second->GetWorld(), world.get());
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { old->GetPos(); }), kMissingKeyMessage);
    EXPECT_THROW(world->materialManager.GetDesc(old->GetId()), std::runtime_error);
    // The collision data went with the old scene, and its handles cannot add to it.
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { old->AddCollisionBox({{0, 0}, 10, 10}); }),
              kMissingKeyMessage);
    auto successor = SpawnColoured(*second, {0, 0}, {10, 10}, {1, 0, 0, 1});
    ASSERT_EQ(successor->GetId(), old->GetId());
    EXPECT_TRUE(world->collisionManager.GetBoxes().empty());
    EXPECT_THROW(successor->CollidesWith(*successor), std::runtime_error);
    app.Render();
}

// A game restarting its level, each time with fewer sprites and smaller boxes:
// every level collides through its own boxes only.
TEST_F(ApplicationTest, RestartedScenesStartWithoutCollisionData)
{
    Application app("restarts");
    Open(app);
    const CollisionManager& collisions = app.GetWorld()->collisionManager;
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        const int sprites = 5 - level;
        const float half = 5.0f - static_cast<float>(level);
        auto scene = app.MakeNewScene();
        EXPECT_TRUE(collisions.GetBoxes().empty());
        EXPECT_TRUE(collisions.GetAutoCollideIds().empty());

        // The first two just apart; the rest far away.
        std::vector<std::shared_ptr<Object>> row;
        for (int i = 0; i < sprites; ++i) {
            const Vec2 pos = i == 1 ? Vec2{2 * half + 1, 0} : Vec2{0, 50.0f * static_cast<float>(i)};
            row.push_back(SpawnColoured(*scene, pos, {half, half}, {1, 0, 0, 1}));
            row.back()->AddCollisionBox({{0, 0}, half, half});
            row.back()->EnableAutoCollides();
            row.back()->EnableAutoCollides();
        }
        ASSERT_EQ(collisions.GetBoxes().size(), static_cast<std::size_t>(sprites));
        for (const auto& [id, boxes] : collisions.GetBoxes())
            EXPECT_EQ(boxes.size(), 1u) << "id " << id;
        EXPECT_EQ(collisions.GetAutoCollideIds().size(), static_cast<std::size_t>(sprites));

        // A stale, larger box of an earlier level would make these two overlap.
        EXPECT_FALSE(row[0]->CollidesWith(*row[1]));
        row[0]->Move({2, 0});
        EXPECT_EQ(row[0]->GetPos().x, 1.0f);  // pushed back to touch
        const collision::Hit hit = collisions.IsColliding(row[0]->GetId(), *scene);
        EXPECT_TRUE(hit.collision);
        EXPECT_EQ(hit.A.width, half);
        app.Render();
    }
}

TEST_F(ApplicationTest, AfterQuitAHeldSceneIsClearedAndOutlivesTheContext)
{
    auto app = std::make_unique<Application>("held");
    Open(*app);
    auto scene = app->MakeNewScene();
    auto sprite = SpawnColoured(*scene, {0, 0}, {10, 10}, {1, 0, 0, 1});
    auto label = scene->SpawnTextObject({0, 0}, "x", 12.0f);
    sprite->AddCollisionBox({{0, 0}, 10, 10});
    sprite->EnableAutoCollides();

    app->Quit();

    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { sprite->GetPos(); }), kMissingKeyMessage);
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { label->SetText("y"); }), kMissingKeyMessage);
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { sprite->AddCollisionBox({{0, 0}, 1, 1}); }),
              kMissingKeyMessage);
    // The world that the held scene keeps alive holds no collision data either.
    WorldContext& heldWorld = scene->GetWorld();
    EXPECT_TRUE(heldWorld.collisionManager.GetBoxes().empty());
    EXPECT_TRUE(heldWorld.collisionManager.GetAutoCollideIds().empty());

    // Refused after Quit and after the next Init alike: nothing is built for
    // the dead world, neither without a context nor in the next one.
    const auto refusal = [](Scene& closed) {
        return ThrowMessage<std::runtime_error>([&] { SpawnColoured(closed, {0, 0}, {10, 10}, {1, 0, 0, 1}); });
    };
    EXPECT_TRUE(StartsWith(refusal(*scene), "[Scene] "));
    Open(*app);
    EXPECT_NE(&heldWorld, app->GetWorld().get());
    EXPECT_TRUE(StartsWith(refusal(*scene), "[Scene] "));
    EXPECT_EQ(heldWorld.meshManager.Find(2), nullptr);
    EXPECT_THROW(heldWorld.materialManager.GetDesc(2), std::runtime_error);

    auto last = app->MakeNewScene();
    app.reset();  // destruction closes the window like Quit, and its scene with it
    EXPECT_FALSE(g_GLContextAlive);
    EXPECT_TRUE(StartsWith(refusal(*last), "[Scene] "));
    last.reset();
    scene.reset();  // releases the old world with no context: must not touch GL
    EXPECT_EQ(sprite->LockScene(), nullptr);
}

// The old world's GL names mean nothing in the next context; dropping it
// there must not delete whatever the new context gave the same names.
TEST_F(ApplicationTest, AWorldHeldAcrossQuitAndInitDeletesNothingOfTheNextContext)
{
    Application app("generations");
    Open(app);
    auto oldScene = app.MakeNewScene();
    app.Quit();
    // Quit leaves a freshly loaded placeholder behind in the old world.
    const unsigned int oldName = oldScene->GetWorld().materialManager.GetTexture(0)->GetRendererID();
    ASSERT_NE(oldName, 0u);

    Open(app);
    std::vector<unsigned int> names;
    while (names.empty() || (names.back() < oldName && names.size() < 256)) {
        names.push_back(0);
        glGenTextures(1, &names.back());
        glBindTexture(GL_TEXTURE_2D, names.back());
    }
    ASSERT_TRUE(std::find(names.begin(), names.end(), oldName) != names.end() ||
                glIsTexture(oldName) == GL_TRUE);

    oldScene.reset();
    EXPECT_EQ(glIsTexture(oldName), GL_TRUE);
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    app.Quit();
}

TEST_F(ApplicationTest, AFontThatCannotBeLoadedStopsInitButQuitStillCleansUp)
{
    Application app("no font", "/nonexistent/font.ttf");
    EXPECT_ANY_THROW(app.Init(kWidth, kHeight));
    ASSERT_NE(app.GetWindow(), nullptr);

    app.MakeNewScene();
    const std::string message = ThrowMessage<std::runtime_error>([&] { app.Render(); });
    EXPECT_TRUE(StartsWith(message, "[Application] ")) << message;

    app.Quit();
    EXPECT_EQ(app.GetWindow(), nullptr);
    EXPECT_FALSE(g_GLContextAlive);
}

// Runs a shell command; the tests below drive the X server with xdotool.
int Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// An Xvfb of this test's own, made the display of this process. GLFW releases
// every key when its window loses the focus, so windows that tests running
// alongside open on a shared display would break a key sequence.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0) {
            close(numberPipe[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            const std::string fd = std::to_string(numberPipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        // Xvfb writes its display number once it accepts connections; EOF means it died.
        std::string number;
        char c = 0;
        while (m_Pid > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        if (number.empty())
            return;
        if (const char* previous = std::getenv("DISPLAY"))
            m_PreviousDisplay = previous;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        m_Running = true;
    }

    ~PrivateXServer()
    {
        if (m_Running)
            setenv("DISPLAY", m_PreviousDisplay.c_str(), 1);
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Running() const { return m_Running; }

private:
    pid_t m_Pid = -1;
    bool m_Running = false;
    std::string m_PreviousDisplay;
};

TEST_F(ApplicationTest, RealKeyEventsReachKeysAndActionsFrameByFrame)
{
    if (Shell("command -v xdotool") != 0) {
        if (DisplayIsRequired())
            GTEST_FAIL() << "xdotool is needed to send key events";
        GTEST_SKIP() << "xdotool is needed to send key events";
    }
    PrivateXServer server;
    ASSERT_TRUE(server.Running()) << "could not start Xvfb";
    Application app("quorbel key events");
    Open(app);
    app.MakeNewScene();
    // Xvfb's keyboard is a US layout.
    EXPECT_EQ(MapAt(InputManager::GetKeyToGlfw(), Key::A), GLFW_KEY_A);
    EXPECT_EQ(MapAt(InputManager::GetKeyToGlfw(), Key::Space), GLFW_KEY_SPACE);

    Application::CreateInputAction("jump", {Key::A}, Press);
    Application::CreateInputAction("walk", {Key::A, Key::B}, Hold);
    Application::CreateInputAction("land", {Key::A}, Release);
    const auto expectActions = [](bool jump, bool walk, bool land) {
        EXPECT_EQ(Application::IsActionActive("jump"), jump);
        EXPECT_EQ(Application::IsActionActive("walk"), walk);
        EXPECT_EQ(Application::IsActionActive("land"), land);
    };

    // Keyboard events through the X server's test extension go to the focused window.
    ASSERT_EQ(Shell("xdotool search --name '^quorbel key events$' windowfocus --sync"), 0);
    ASSERT_TRUE(RenderUntil(app, [&] { return glfwGetWindowAttrib(app.GetWindow(), GLFW_FOCUSED) != 0; }));
    const auto xdotool = [](const std::string& command, const std::string& key) {
        return Shell("xdotool " + command + " " + key);
    };

    ASSERT_EQ(xdotool("keydown", "a"), 0);
    ASSERT_TRUE(RenderUntil(app, [] { return Application::IsKeyDown(Key::A); }));
    EXPECT_TRUE(Application::WasKeyPressed(Key::A));
    expectActions(true, true, false);

    app.Render();  // still held: the press belongs to the previous frame only
    EXPECT_TRUE(Application::IsKeyDown(Key::A));
    EXPECT_FALSE(Application::WasKeyPressed(Key::A));
    expectActions(false, true, false);

    ASSERT_EQ(xdotool("keydown", "b"), 0);
    ASSERT_TRUE(RenderUntil(app, [] { return Application::IsKeyDown(Key::B); }));
    expectActions(false, true, false);

    // Releasing A ends the Hold even though B is still down.
    ASSERT_EQ(xdotool("keyup", "a"), 0);
    ASSERT_TRUE(RenderUntil(app, [] { return !Application::IsKeyDown(Key::A); }));
    EXPECT_TRUE(Application::WasKeyReleased(Key::A));
    EXPECT_TRUE(Application::IsKeyDown(Key::B));
    expectActions(false, false, true);

    app.Render();
    EXPECT_FALSE(Application::WasKeyReleased(Key::A));
    expectActions(false, false, false);

    ASSERT_EQ(xdotool("keyup", "b"), 0);
    ASSERT_TRUE(RenderUntil(app, [] { return !Application::IsKeyDown(Key::B); }));

    // Press and release between two polls: both are seen by the same frame.
    ASSERT_EQ(xdotool("key", "a"), 0);
    ASSERT_TRUE(RenderUntil(app, [] { return Application::WasKeyPressed(Key::A); }));
    EXPECT_TRUE(Application::WasKeyReleased(Key::A));
    EXPECT_FALSE(Application::IsKeyDown(Key::A));
    expectActions(true, false, true);
}

// Number of live GL buffers, textures, programs and vertex arrays of the current context.
int LiveGLObjects()
{
    // The next free names show how far the names handed out so far reach.
    GLuint probe[3] = {};
    glGenBuffers(1, &probe[0]);
    glGenTextures(1, &probe[1]);
    glGenVertexArrays(1, &probe[2]);
    const GLuint program = glCreateProgram();
    const GLuint highest = std::max({probe[0], probe[1], probe[2], program}) + 64;
    glDeleteBuffers(1, &probe[0]);
    glDeleteTextures(1, &probe[1]);
    glDeleteVertexArrays(1, &probe[2]);
    glDeleteProgram(program);
    int live = 0;
    for (GLuint name = 1; name <= highest; ++name)
        live += glIsBuffer(name) + glIsTexture(name) + glIsProgram(name) + glIsVertexArray(name);
    return live;
}

void FillAndRender(Application& app)
{
    auto scene = app.MakeNewScene();
    SpawnColoured(*scene, {0, 0}, {10, 10}, {1, 0, 0, 1});
    scene->SpawnObject(Quad({5, 5}), MaterialDesc{"@embed/Shaders/Texture", true, "@embed/Textures/Default", 1},
                       {20, 0}, 1)->UseTexture("@embed/Textures/No", 2);
    scene->SpawnTextObject({0, 0}, "cycle", 12.0f);
    app.Render();
    app.Render();
}

TEST_F(ApplicationTest, NewScenesInOneWindowKeepTheGPUObjectCountFlat)
{
    Application app("scenes");
    Open(app, 64, 64);
    for (int i = 0; i < 5; ++i)
        FillAndRender(app);
    const int settled = LiveGLObjects();

    for (int i = 0; i < 100; ++i)
        FillAndRender(app);

    EXPECT_LE(LiveGLObjects(), settled);
}

TEST_F(ApplicationTest, AHundredInitsFramesAndQuitsDoNotGrowMemory)
{
    const auto cycle = [this] {
        Application app("cycles");
        Open(app, 64, 64);
        FillAndRender(app);
        app.Quit();
    };
    for (int i = 0; i < 5; ++i)
        cycle();
    const long settled = ResidentKilobytes();

    for (int i = 0; i < 100; ++i)
        cycle();

    // A leaked world, text renderer or glyph atlas per cycle would add megabytes.
    if (kResidentMemoryIsMeaningful)
        EXPECT_LT(ResidentKilobytes() - settled, 8 * 1024) << "kB resident after 5 cycles: " << settled;
}

} // namespace
} // namespace quorbel::test
