/*
 * Owns the one GLFW window, its GL context, a shared WorldContext and the current Scene, and
 * drives each frame. Init sets up GLFW, the window, the GL entry points, blending, the key layout,
 * the world and the text renderer. MakeNewScene replaces the scene over the same world. Render
 * clears last frame's input edges, updates timing, fits the projection to the framebuffer, draws
 * batches and text, then swaps and polls events. Quit tears all of it down with the context still
 * current and terminates GLFW; the file-scope globals allow one window at a time and record
 * whether GL functions were loaded.
 */
#include "Core/Application.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Core/InputManager.h"
#include "Core/Scene.h"
#include "Core/WorldContext.h"
#include "GL-Core/GLErrorCheck.h"
#include "Renderer/TextRenderer.h"

namespace quorbel {

namespace {

constexpr int g_FontPixelSize = 32;
constexpr float g_DotsPerInch = 96.0f;
constexpr float g_ViewHeight = 200.0f;

// GLFW and the GL-alive flag are process-wide: a second window would share
// them, and its Quit would terminate GLFW under the first one.
const Application* g_WindowOwner = nullptr;
// The owner's window got its GL entry points (Init may stop before that).
bool g_GLLoaded = false;

// GLFW asserts on negative sizes (aborting the process) where it reports a
// zero size as an error; refuse both the same way.
GLFWwindow* CreateWindow(int width, int height, const std::string& title)
{
    // A zero size still reaches glfwCreateWindow, which reports it through the installed callback;
    // a negative one is reported here through the same callback, so both print alike and return
    // null.
    if (width < 0 || height < 0) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        GlfwErrorCallback(GLFW_INVALID_VALUE, ("Invalid window size " + size).c_str());
        return nullptr;
    }
    return glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
}

[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error("[Application] " + message);
}

} // namespace

void GlfwErrorCallback(int code, const char* description)
{
    std::fprintf(stderr, "GLFW Error (%d): %s\n", code, description ? description : "");
    std::fflush(stderr);
}

glm::mat4 MakeWorldProjection(int framebufferWidth, int framebufferHeight)
{
    // Example: an 800x600 framebuffer gives aspect 1.333 and worldWidth 266.67, so the view spans
    // x from -133.33 to 133.33 and y from -100 to 100.
    const float aspect =
        static_cast<float>(static_cast<double>(framebufferWidth) / static_cast<double>(framebufferHeight));
    const float worldWidth = aspect * g_ViewHeight;
    const float halfHeight = g_ViewHeight * 0.5f;
    return glm::ortho(-worldWidth * 0.5f, worldWidth * 0.5f, -halfHeight, halfHeight, -1.0f, 1.0f);
}

Application::Application(std::string name, std::string font)
    : m_Name(std::move(name)), m_FontPath(std::move(font))
{
}

Application::Application(std::string name)
    : Application(std::move(name), kDefaultFontPath)
{
}

Application::~Application()
{
    // Quit returns at once when no window is open, so destroying an Application that never ran
    // Init, or already quit, does nothing.
    Quit();
}

int Application::Init(int width, int height)
{
    // Both checks come before glfwInit, so a refused call changes no GLFW or global state.
    if (m_Window)
        Fail("Init called while this application's window is open; call Quit first.");
    if (g_WindowOwner)
        Fail("Init called while another Application has a window open; only one window can exist at a time.");

    if (glfwInit() == GLFW_FALSE)
        return -1;
    glfwSetErrorCallback(GlfwErrorCallback);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);

    // The requested size is kept only until the first Render, which replaces it with the
    // framebuffer size.
    m_Width = width;
    m_Height = height;
    m_Window = CreateWindow(width, height, m_Name);
    // Terminating here lets a later Init start from a fresh glfwInit; g_WindowOwner stays null, so
    // that Init is not refused.
    if (!m_Window) {
        glfwTerminate();
        return -1;
    }
    // Ownership is taken only once a window exists.
    g_WindowOwner = this;

    glfwMakeContextCurrent(m_Window);
    // The generation is increased and the context marked alive before any GL call, so code
    // comparing generations sees each new context as new.
    ++g_GLContextGeneration;
    g_GLContextAlive = true;
    // If this throws, the window stays open and owned with g_GLLoaded false: MakeNewScene then
    // refuses, and Quit can still close everything.
    if (gladLoadGL(glfwGetProcAddress) == 0)
        throw std::runtime_error("Could not load glad.");
    g_GLLoaded = true;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);

    // The layout lookup asks GLFW for key scancodes and names, so it runs only after glfwInit.
    InputManager::InitKeyLayout();
    m_World = std::make_shared<WorldContext>();
    m_World->materialManager.LoadDefaultTexture();
    m_TextRenderer = std::make_unique<TextRenderer>(m_FontPath, g_FontPixelSize);
    m_TextRenderer->SetDpiX(g_DotsPerInch);
    glfwSetKeyCallback(m_Window, InputManager::KeyCallback);
    glfwSwapInterval(1);
    return 0;
}

std::shared_ptr<Scene> Application::MakeNewScene()
{
    RequireWindow("MakeNewScene");
    if (!g_GLLoaded)
        Fail("MakeNewScene needs the GL entry points, which Init could not load.");

    // The old scene is closed before the shared world is cleared, and the world is cleared in
    // place so the same WorldContext object serves every scene.
    if (m_Scene)
        m_Scene->Close();
    if (!m_World)
        m_World = std::make_shared<WorldContext>();
    else
        m_World->ClearSceneData();
    // Loaded again for each new scene, after ClearSceneData has run.
    m_World->materialManager.LoadDefaultTexture();
    m_Scene = std::make_shared<Scene>(m_World);
    return m_Scene;
}

void Application::Render()
{
    RequireWindow("Render");
    if (!m_Scene)
        Fail("Render needs a scene; call MakeNewScene first.");
    if (!m_TextRenderer)
        Fail("Render needs the text renderer, which Init could not create.");

    // Edges are cleared before this frame's glfwPollEvents, so each press or release polled at the
    // end of one Render stays visible to the script until the next Render starts.
    InputManager::ClearFrameState();

    const double now = glfwGetTime();
    m_Now = now;
    // The first delta is the time since glfwInit, since m_LastTime starts at zero.
    m_DeltaTime = now - m_LastTime;
    m_LastTime = now;

    glClearColor(m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, m_ClearColor.a);
    m_World->renderer.Clear();

    // The framebuffer size in pixels, read each frame, so a resize or a high-DPI display reaches
    // both the viewport and the projection.
    glfwGetFramebufferSize(m_Window, &m_Width, &m_Height);
    glViewport(0, 0, m_Width, m_Height);
    m_World->camera.projection = MakeWorldProjection(m_Width, m_Height);

    const std::vector<Batch>& batches = m_Scene->BuildBatches();
    std::vector<TextData> texts;
    m_Scene->CollectTexts(texts);

    m_World->renderer.Draw(batches, m_Scene->GetTransforms(), m_Scene->GetColors(), m_World->camera);
    m_TextRenderer->Render(texts, m_World->camera);

    glfwSwapBuffers(m_Window);
    glfwPollEvents();
}

void Application::Quit()
{
    // Safe to call repeatedly: after the first call m_Window is null.
    if (!m_Window)
        return;

    if (m_Scene)
        m_Scene->Close();
    m_Scene.reset();
    // A scene the script still holds keeps this world alive, but empty.
    if (m_World) {
        m_World->ClearSceneData();
        m_World->renderer.Shutdown();
    }
    m_World.reset();
    // Moving to a local leaves m_TextRenderer already null while the renderer's destructor runs,
    // with the GL context still alive.
    std::unique_ptr<TextRenderer> textRenderer = std::move(m_TextRenderer);
    textRenderer.reset();

    // Everything that frees GL objects runs above this line, while the context is still marked
    // alive and the window exists.
    g_GLContextAlive = false;
    glfwDestroyWindow(m_Window);
    m_Window = nullptr;
    g_WindowOwner = nullptr;
    g_GLLoaded = false;
    // Each Init calls glfwInit, so each Quit ends with glfwTerminate.
    glfwTerminate();
}

void Application::SetClearColor(float r, float g, float b, float a)
{
    // Stored only; the colour takes effect at the next Render, and no window is needed.
    m_ClearColor = types::Vec4{r, g, b, a};
}

bool Application::ShouldClose() const
{
    RequireWindow("ShouldClose");
    return glfwWindowShouldClose(m_Window) != 0;
}

// The input queries are static and read InputManager's process-wide state, which only KeyCallback
// fills after Init installs it.
bool Application::IsKeyDown(const inputs::Key& key)
{
    return InputManager::IsKeyDown(key);
}

bool Application::WasKeyPressed(const inputs::Key& key)
{
    return InputManager::WasKeyPressed(key);
}

bool Application::WasKeyReleased(const inputs::Key& key)
{
    return InputManager::WasKeyReleased(key);
}

bool Application::IsActionActive(const std::string& name)
{
    return InputManager::IsActionActive(name);
}

void Application::CreateInputAction(const std::string& name, const std::vector<inputs::Key>& keys,
                                    const InputTrigger& trigger)
{
    InputManager::CreateAction(name, keys, trigger);
}

void Application::RequireWindow(const char* operation) const
{
    if (!m_Window)
        Fail(std::string(operation) + " needs an open window; call Init first.");
}

} // namespace quorbel
