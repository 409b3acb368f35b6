#include "core/json/JSONValue.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace velmorix {
namespace {

// A chat history page as the server sends it: messages with Markdown text in Russian and
// English, file references, usage figures and nested metadata; about 1 MB.
const std::string &historyPage()
{
    static const std::string page = [] {
        std::string out = R"({"chat_id":"c0ffee00-1234","has_more":true,"messages":[)";
        for (int i = 0; out.size() < 1'000'000; ++i) {
            if (i > 0)
                out += ',';
            out +=
                R"({"id":"msg-)" + std::to_string(i) + R"(","role":")" +
                (i % 2 ? "assistant" : "user") + R"(","created_at":)" +
                std::to_string(1765900000 + i * 37) +
                R"(,"content":"## Итоги\n\nВот что я нашёл по запросу: \"отчёт за квартал\".\n\n- )"
                R"(Выручка выросла на 12.5%\n- Costs went down\n\n```python\nprint(\"hello\")\n```\n)"
                R"(Ссылка: https://example.ru/docs/)" +
                std::to_string(i) + R"(","model":"gpt-velmorix-large","files":[{"id":"f)" +
                std::to_string(i) +
                R"(","name":"отчёт.pdf","size":123456,"type":"application/pdf"}],)"
                R"("usage":{"prompt_tokens":1234,"completion_tokens":567,"total":1801,)"
                R"("cost":0.00123},"meta":{"done":true,"reasoning":null,"tags":["a","b"]}})";
        }
        out += "]}";
        return out;
    }();
    return page;
}

void BM_NlohmannParse(benchmark::State &state)
{
    const std::string &page = historyPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_NlohmannParse);

void BM_JSONValueParse(benchmark::State &state)
{
    const std::string &page = historyPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONValue::parseData(QByteArrayView(page.data(), page.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_JSONValueParse);

void BM_NlohmannDump(benchmark::State &state)
{
    const nlohmann::json tree = nlohmann::json::parse(historyPage());
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.dump());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * historyPage().size()));
}
BENCHMARK(BM_NlohmannDump);

void BM_JSONValueEncode(benchmark::State &state)
{
    const std::string &page = historyPage();
    const JSONValue tree = JSONValue::parseData(QByteArrayView(page.data(), page.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.encode());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_JSONValueEncode);

} // namespace
} // namespace velmorix
