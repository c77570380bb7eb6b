// How close a sprite frame comes to the GL work it cannot avoid.
//
// Three frames are timed side by side in one window (800x600, the same GL
// context), each from the clear to the event poll, with moving 8x8-pixel
// sprites on the built-in basic shader:
//   floor   plain GL: clear, framebuffer size and viewport, program, texture
//           and uniforms, vertex and index upload, one draw per batch, swap,
//           poll; the same vertices, transformed in a plain loop over arrays.
//           Timed with three vertex uploads (orphan + sub-data, sub-data into
//           kept storage, plain data); the best median counts. For comparison
//           it is also timed with the upload the engine's vertex buffer makes
//           (storage re-specified without data, then filled: two glBufferData).
//   draw    the floor's frame with the middle replaced by the scene's batch
//           building and Renderer::Draw.
//   render  a whole Application::Render.
// The variants take turns frame by frame, so load from other processes hits
// them alike. Moving the sprites happens between frames, outside the timing.
//
// Usage: quorbel_renderer_bench [rounds [sprites batches]]   (default 5 rounds, every size)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "Core/Application.h"
#include "Core/Object.h"
#include "Core/Scene.h"
#include "Core/WorldContext.h"
#include "GL-Core/Shader.h"

using namespace quorbel;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// 600 pixels show 200 world units, so 8 pixels are 8/3 units: half size 4/3.
constexpr float kHalfSize = 4.0f / 3.0f;
constexpr types::Vec4 kColor{1.0f, 0.5f, 0.25f, 1.0f};
constexpr float kCornerX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
constexpr float kCornerY[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
constexpr float kCornerU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
constexpr float kCornerV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr unsigned int kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

struct Config {
    int sprites;
    int batches;
    int framesPerRound;
};

// Where sprite i (counted from 0) stands in a given frame: spread over the
// view, all of them moving.
types::Vec2 SpritePosition(int i, int frame)
{
    const float x = static_cast<float>(i % 251) - 125.0f;
    const float y = static_cast<float>((i / 251) % 191) - 95.0f;
    const float shift = static_cast<float>(frame % 50) * 0.1f;
    return {x + shift, y - shift};
}

void SwapAndPoll()
{
    glfwSwapBuffers(glfwGetCurrentContext());
    glfwPollEvents();
}

void ClearAndSetViewport()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    int width = 0, height = 0;
    glfwGetFramebufferSize(glfwGetCurrentContext(), &width, &height);
    glViewport(0, 0, width, height);
}

enum class Upload { OrphanThenSubData, SubDataIntoKeptStorage, PlainData, OrphanThenData };
const char* const kUploadNames[] = {"orphan", "subdata", "plain", "engine"};

// The plain-GL frame: own program, vertex array and buffers; sprites kept in
// flat arrays, batch by batch.
class Floor {
public:
    Floor(const Config& config, unsigned int texture, const glm::mat4& mvp)
        : m_Texture(texture), m_Mvp(mvp)
    {
        BuildProgram();
        m_Batches.resize(static_cast<std::size_t>(config.batches));
        for (int i = 0; i < config.sprites; ++i)
            m_Batches[static_cast<std::size_t>(i % config.batches)].ids.push_back(i);
        std::size_t largest = 0;
        for (const FloorBatch& batch : m_Batches)
            largest = std::max(largest, batch.ids.size());
        m_Positions.resize(static_cast<std::size_t>(config.sprites));
        m_Vertices.resize(largest * 4 * 8);  // 8 floats per vertex
        m_Indices.resize(largest * 6);
        for (std::size_t s = 0; s < largest; ++s)
            for (int k = 0; k < 6; ++k)
                m_Indices[s * 6 + static_cast<std::size_t>(k)] = static_cast<unsigned int>(s * 4) + kQuadIndices[k];

        glGenVertexArrays(1, &m_VertexArray);
        glBindVertexArray(m_VertexArray);
        glGenBuffers(1, &m_VertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        glGenBuffers(1, &m_IndexBuffer);
        for (GLuint location = 0; location < 3; ++location)
            glEnableVertexAttribArray(location);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
        glBindVertexArray(0);
    }

    ~Floor()
    {
        glDeleteBuffers(1, &m_IndexBuffer);
        glDeleteBuffers(1, &m_VertexBuffer);
        glDeleteVertexArrays(1, &m_VertexArray);
        glDeleteProgram(m_Program);
    }

    void Move(int frame)
    {
        for (std::size_t i = 0; i < m_Positions.size(); ++i)
            m_Positions[i] = SpritePosition(static_cast<int>(i), frame);
    }

    void Frame(Upload upload)
    {
        ClearAndSetViewport();
        for (const FloorBatch& batch : m_Batches)
            DrawBatch(batch, upload);
        SwapAndPoll();
    }

private:
    struct FloorBatch {
        std::vector<int> ids;
    };

    void BuildProgram()
    {
        const ShaderSources sources = Shader::ParseShader(Shader::LoadSource("@embed/Shaders/Basic"));
        const unsigned int vertex = Shader::CompileShader(GL_VERTEX_SHADER, sources.vertex);
        const unsigned int fragment = Shader::CompileShader(GL_FRAGMENT_SHADER, sources.fragment);
        m_Program = glCreateProgram();
        glAttachShader(m_Program, vertex);
        glAttachShader(m_Program, fragment);
        glLinkProgram(m_Program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        m_MvpLocation = glGetUniformLocation(m_Program, "u_MVP");
        m_ColorLocation = glGetUniformLocation(m_Program, "u_Color");
    }

    void DrawBatch(const FloorBatch& batch, Upload upload)
    {
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        glUniformMatrix4fv(m_MvpLocation, 1, GL_FALSE, &m_Mvp[0][0]);
        glUniform4f(m_ColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
        if (batch.ids.empty())
            return;

        float* out = m_Vertices.data();
        for (const int id : batch.ids) {
            const types::Vec2 pos = m_Positions[static_cast<std::size_t>(id)];
            for (int k = 0; k < 4; ++k) {
                *out++ = pos.x + kHalfSize * kCornerX[k];
                *out++ = pos.y + kHalfSize * kCornerY[k];
                *out++ = kCornerU[k];
                *out++ = kCornerV[k];
                *out++ = kColor.r;
                *out++ = kColor.g;
                *out++ = kColor.b;
                *out++ = kColor.a;
            }
        }
        const auto vertexBytes = static_cast<GLsizeiptr>(batch.ids.size() * 4 * 32);
        const auto indexCount = static_cast<GLsizei>(batch.ids.size() * 6);

        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        switch (upload) {
        case Upload::OrphanThenSubData:
            glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_DYNAMIC_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, m_Vertices.data());
            break;
        case Upload::SubDataIntoKeptStorage:
            if (vertexBytes > m_VertexCapacity) {
                glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_DYNAMIC_DRAW);
                m_VertexCapacity = vertexBytes;
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, m_Vertices.data());
            break;
        case Upload::PlainData:
            glBufferData(GL_ARRAY_BUFFER, vertexBytes, m_Vertices.data(), GL_DYNAMIC_DRAW);
            break;
        case Upload::OrphanThenData:
            glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_DYNAMIC_DRAW);
            glBufferData(GL_ARRAY_BUFFER, vertexBytes, m_Vertices.data(), GL_DYNAMIC_DRAW);
            break;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 4,
                     m_Indices.data(), GL_DYNAMIC_DRAW);
        glBindVertexArray(m_VertexArray);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }

    unsigned int m_Texture;
    glm::mat4 m_Mvp;
    GLuint m_Program = 0;
    GLint m_MvpLocation = -1;
    GLint m_ColorLocation = -1;
    GLuint m_VertexArray = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLsizeiptr m_VertexCapacity = 0;
    std::vector<FloorBatch> m_Batches;
    std::vector<types::Vec2> m_Positions;
    std::vector<float> m_Vertices;
    std::vector<unsigned int> m_Indices;
};

// Sprites spawned as the Python spawn_object does it; sprite i (from 0) gets
// z index i % batches, so each z index is one batch.
std::vector<std::shared_ptr<Object>> Populate(Scene& scene, const Config& config)
{
    const MeshDesc mesh{{kHalfSize, kHalfSize}, {{0, 2}, {0, 2}, {0, 4}}, {0, 1, 2, 2, 3, 0},
                        GeometryType::Quad};
    const MaterialDesc material{"@embed/Shaders/Basic", false, "", 0};
    std::vector<std::shared_ptr<Object>> objects;
    objects.reserve(static_cast<std::size_t>(config.sprites));
    for (int i = 0; i < config.sprites; ++i) {
        const std::int32_t z = i % config.batches;
        objects.push_back(scene.SpawnObject(mesh, material, SpritePosition(i, 0), z));
        scene.GetColor(i + 1) = kColor;
    }
    return objects;
}

void MoveSprites(Scene& scene, int sprites, int frame)
{
    for (int i = 0; i < sprites; ++i)
        scene.GetTransform(i + 1).pos = SpritePosition(i, frame);
}

void DrawFrame(Scene& scene)
{
    ClearAndSetViewport();
    WorldContext& world = scene.GetWorld();
    const auto& batches = scene.BuildBatches();
    world.renderer.Draw(batches, scene.GetTransforms(), scene.GetColors(), world.camera);
    SwapAndPoll();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double TimeMs(const std::function<void()>& frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

void Measure(Application& app, const Config& config, int rounds)
{
    std::shared_ptr<Scene> scene = app.MakeNewScene();
    const std::vector<std::shared_ptr<Object>> objects = Populate(*scene, config);
    app.Render();  // builds the queue and writes the camera the other frames use
    WorldContext& world = scene->GetWorld();
    Floor floor(config, world.materialManager.GetTexture(0)->GetRendererID(),
                world.camera.projection * world.camera.view);

    // Floor uploads first (the three candidates, then the engine's), draw, render.
    constexpr int kFloorVariants = 4;
    constexpr int kDraw = kFloorVariants;
    constexpr int kRender = kFloorVariants + 1;
    constexpr int kVariants = kFloorVariants + 2;
    std::vector<double> times[kVariants];
    int frame = 0;
    auto timeFrame = [&](int variant) {
        ++frame;
        floor.Move(frame);
        MoveSprites(*scene, config.sprites, frame);
        if (variant < kFloorVariants)
            return TimeMs([&] { floor.Frame(static_cast<Upload>(variant)); });
        if (variant == kDraw)
            return TimeMs([&] { DrawFrame(*scene); });
        return TimeMs([&] { app.Render(); });
    };
    for (int v = 0; v < kVariants; ++v)  // warm-up: first uploads allocate
        for (int f = 0; f < 2; ++f)
            timeFrame(v);
    // Frame by frame in turn, starting with another variant each time, so a
    // burst of load elsewhere falls on all of them alike.
    const int frames = rounds * config.framesPerRound;
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < kVariants; ++v) {
            const int variant = (v + f) % kVariants;
            times[variant].push_back(timeFrame(variant));
        }

    int bestUpload = 0;
    for (int v = 1; v < 3; ++v)
        if (Median(times[v]) < Median(times[bestUpload]))
            bestUpload = v;
    const double floorMs = Median(times[bestUpload]);
    const double engineUploadMs = Median(times[static_cast<int>(Upload::OrphanThenData)]);
    const double drawMs = Median(times[kDraw]);
    const double renderMs = Median(times[kRender]);
    std::printf("| %7d | %3d | %8.2f (%-7s) | %8.2f | %8.2f | %5.2f | %8.2f | %5.2f | %5.2f |\n",
                config.sprites, config.batches, floorMs, kUploadNames[bestUpload], engineUploadMs, drawMs,
                drawMs / floorMs, renderMs, renderMs / floorMs, renderMs / engineUploadMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Application app("renderer bench", "@embed/Fonts/Default");
    if (app.Init(kWidth, kHeight) != 0) {
        std::fprintf(stderr, "renderer_bench: no window (is a display set?)\n");
        return 1;
    }
    std::printf("GL renderer: %s; %d rounds; medians in ms per frame\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), rounds);
    std::printf("| sprites | batches | floor (best upload) | floor, engine upload | draw+batching | "
                "/floor | render | /floor | /floor, engine upload |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");

    const Config configs[] = {
        {0, 1, 40},       {1000, 1, 40},    {10000, 1, 20},   {50000, 1, 8},   {100000, 1, 5},
        {1000, 100, 40},  {10000, 100, 20}, {50000, 100, 8},  {100000, 100, 5},
    };
    for (const Config& config : configs) {
        const bool chosen = argc < 4 || (config.sprites == std::atoi(argv[2]) &&
                                         config.batches == std::atoi(argv[3]));
        if (chosen)
            Measure(app, config, rounds);
    }
    app.Quit();
    return 0;
}
