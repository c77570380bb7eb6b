// Times Renderer::Draw for many sprites, in one batch and spread over 100.
//
// Only the Draw call is timed (wall clock): the CPU transform, the uploads and
// the draw submissions. glFinish runs after every frame outside the timed
// region, so the GPU never falls behind and queued work from one frame is not
// charged to the next.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "GL-Core/GLErrorCheck.h"
#include "Renderer/Renderer.h"

using namespace quorbel;

namespace {

constexpr int kWindowSize = 256;

struct Scenario {
    int sprites;
    int batches;
    int frames;
};

struct SpriteWorld {
    MeshManager meshes;
    MaterialManager materials;
    TransformMap transforms;
    ColorMap colors;
    std::vector<Batch> batches;
};

// Sprites are registered as the scene does it: one quad mesh and one material
// per sprite id, all on the basic shader; batch b holds every sprite i with
// i % batchCount == b and gets z index b.
void Populate(SpriteWorld& world, const Scenario& scenario)
{
    world.batches.assign(static_cast<std::size_t>(scenario.batches), Batch{});
    for (int i = 0; i < scenario.batches; ++i)
        world.batches[static_cast<std::size_t>(i)].key.zIndex = i;

    for (int id = 1; id <= scenario.sprites; ++id) {
        const auto handle = static_cast<std::uint32_t>(id);
        world.meshes.Build(world.meshes.Register(
            MeshDesc{{0.5f, 0.5f}, {{0, 2}, {0, 2}, {0, 4}}, {0, 1, 2, 2, 3, 0}, GeometryType::Quad},
            handle));
        world.materials.Build(world.materials.Register(
            MaterialDesc{"@embed/Shaders/Basic", false, "", 0}, handle));
        const float x = static_cast<float>(id % 200) - 100.0f;
        const float y = static_cast<float>((id / 200) % 200) - 100.0f;
        world.transforms[id] = Transform{{x, y}, static_cast<float>(id % 360), {1.0f, 1.0f}};
        world.colors[id] = types::Vec4{1.0f, 0.5f, 0.25f, 1.0f};
        const int batch = (id - 1) % scenario.batches;
        world.batches[static_cast<std::size_t>(batch)].entries.push_back(
            RenderEntry{id, handle, handle, batch});
    }
    for (Batch& batch : world.batches)
        batch.key.shader = world.materials.Get(batch.entries.front().material).shader;
}

void Run(const Scenario& scenario, const Camera& camera)
{
    SpriteWorld world;
    world.materials.LoadDefaultTexture();
    Populate(world, scenario);
    Renderer renderer(&world.meshes, &world.materials);

    constexpr int kWarmUpFrames = 3;
    std::vector<double> frameMicros;
    for (int frame = 0; frame < kWarmUpFrames + scenario.frames; ++frame) {
        renderer.Clear();
        const auto start = std::chrono::steady_clock::now();
        renderer.Draw(world.batches, world.transforms, world.colors, camera);
        const auto stop = std::chrono::steady_clock::now();
        glFinish();
        if (frame >= kWarmUpFrames)
            frameMicros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }

    std::sort(frameMicros.begin(), frameMicros.end());
    const double median = frameMicros[frameMicros.size() / 2];
    const double best = frameMicros.front();
    std::printf("%8d sprites %4d batches %4d frames | median %10.1f us/frame (best %10.1f) | %7.1f ns/sprite\n",
                scenario.sprites, scenario.batches, scenario.frames, median, best,
                median * 1000.0 / scenario.sprites);
    renderer.Shutdown();
}

} // namespace

int main()
{
    if (!glfwInit()) {
        std::fprintf(stderr, "renderer_bench: GLFW could not initialise (no display?)\n");
        return 1;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(kWindowSize, kWindowSize, "renderer bench", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "renderer_bench: cannot create an OpenGL 3.3 core window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    if (gladLoadGL(glfwGetProcAddress) == 0) {
        std::fprintf(stderr, "renderer_bench: glad could not load OpenGL\n");
        glfwTerminate();
        return 1;
    }
    g_GLContextAlive = true;
    std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("Timed: Renderer::Draw only; glFinish after each frame, outside the timing.\n");

    glViewport(0, 0, kWindowSize, kWindowSize);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Camera camera;
    camera.projection = glm::ortho(-100.0f, 100.0f, -100.0f, 100.0f, -1.0f, 1.0f);

    const Scenario scenarios[] = {
        {1000, 1, 300},  {1000, 100, 300},  {10000, 1, 100},
        {10000, 100, 100}, {100000, 1, 30}, {100000, 100, 30},
    };
    for (const Scenario& scenario : scenarios)
        Run(scenario, camera);

    g_GLContextAlive = false;
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
