/*
 * Declares the Application that owns the window, GL context, world and current scene, along with
 * free helpers for GLFW error output and the world projection. Copying is deleted because each
 * instance's destructor destroys its window and terminates GLFW. The input methods are static and
 * forward to InputManager, so they need no instance.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Core/InputTypes.h"
#include "Core/Types.h"

struct GLFWwindow;

namespace quorbel {

class Scene;
class TextRenderer;
class WorldContext;

// Used by the one-argument constructor.
inline const char* const kDefaultFontPath = "res/fonts/Inter_Medium.ttf";

void GlfwErrorCallback(int code, const char* description);

// Orthographic projection 200 world units tall, centred on the origin, y up.
glm::mat4 MakeWorldProjection(int framebufferWidth, int framebufferHeight);

class Application {
public:
    Application(std::string name, std::string font);
    explicit Application(std::string name);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // 0 on success, -1 when GLFW or the window cannot be created.
    int Init(int width, int height);
    // The returned scene is shared with the caller, so it outlives a later MakeNewScene or Quit
    // for as long as the caller holds it.
    std::shared_ptr<Scene> MakeNewScene();
    void Render();
    void Quit();
    void SetClearColor(float r, float g, float b, float a);
    bool ShouldClose() const;
    double GetNow() const { return m_Now; }
    double GetDeltaTime() const { return m_DeltaTime; }

    static bool IsKeyDown(const inputs::Key& key);
    static bool WasKeyPressed(const inputs::Key& key);
    static bool WasKeyReleased(const inputs::Key& key);
    static bool IsActionActive(const std::string& name);
    static void CreateInputAction(const std::string& name, const std::vector<inputs::Key>& keys,
                                  const InputTrigger& trigger);

    // For tests and tools.
    GLFWwindow* GetWindow() const { return m_Window; }
    // A reference to the member itself, so it reads null after Quit.
    const std::shared_ptr<WorldContext>& GetWorld() const { return m_World; }
    const std::shared_ptr<Scene>& GetScene() const { return m_Scene; }

private:
    void RequireWindow(const char* operation) const;

    std::shared_ptr<WorldContext> m_World;
    std::shared_ptr<Scene> m_Scene;
    std::string m_Name;
    std::unique_ptr<TextRenderer> m_TextRenderer;
    GLFWwindow* m_Window = nullptr;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    types::Vec4 m_ClearColor;
    std::string m_FontPath;
    // Seconds from glfwGetTime; Render updates all three timing fields at the start of each frame.
    double m_Now = 0.0;
    double m_LastTime = 0.0;
    double m_DeltaTime = 0.0;
};

} // namespace quorbel
