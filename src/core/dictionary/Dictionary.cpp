#include "dictionary/Dictionary.h"

#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

#include <algorithm>

namespace vokabo {
namespace {

std::string FormatError(int no) {
    return Sjis("辞書ファイルのフォーマットに異常がありました。\n"
                "「単語の意味」フィールドがありません。\n(Error No=" +
                std::to_string(no) + ")");
}

std::string InternalError(int no) {
    return Sjis(
        "プログラムの内部エラーが発生しました。恐れ入りますが、ヘルプに記載されています連絡先まで\n"
        "どのような状況でこのエラーが発生したかご連絡ください。\n(Error No=" +
        std::to_string(no) + ")");
}

// The line ends in text[from, to): CR LF is one, a lone CR or LF one each.
std::uint64_t CountLineEnds(const std::string& text, std::uint64_t from, std::uint64_t to) {
    std::uint64_t ends = 0;
    for (std::uint64_t at = from; at < to; ++at) {
        if (text[at] == '\r')
            ++ends;
        else if (text[at] == '\n' && !(at > 0 && text[at - 1] == '\r'))
            ++ends;
    }
    return ends;
}

// A line as the box quotes it: at most MaxBytes bytes, cut between
// characters, an empty line named as such.
std::string QuotedLine(std::string_view line) {
    constexpr std::size_t MaxBytes = 60;
    if (line.empty())
        return Sjis("（空の行）");
    if (line.size() <= MaxBytes)
        return std::string(line);
    std::size_t end = 0;
    while (end < line.size()) {
        const std::size_t next = end + (IsLeadByte(static_cast<unsigned char>(line[end])) ? 2 : 1);
        if (next > MaxBytes)
            break;
        end = next;
    }
    return std::string(line.substr(0, end)) + Sjis("…");
}

} // namespace

bool Dictionary::LoadDictionaryFile(const std::string& path) {
    std::string fullPath = settings_.FromProgramDir(
        path.find('/') == std::string::npos ? settings_.DictionaryDir + "/" + path : path);
    if (!ReadDictionaryFile(fullPath, lines_))
        return false;
    settings_.SaveDictionaryFileName(path);
    settings_.SaveDictionaryBlockNo(settings_.DictionaryBlockNo);
    return true;
}

void Dictionary::DeleteCommentLines() {
    vokabo::DeleteCommentLines(lines_);
}

int Dictionary::SplitDictionaryLine(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) {
        ShowInternalError(10);
        return -1;
    }
    const std::size_t index = static_cast<std::size_t>(i);
    if (!held_)
        return SplitLine(lines_[index], 2, 4);
    SplitCommaText(lines_[index], fields_);
    if (fields_.size() >= 2)
        return 0;
    if (held_->count == 0)
        held_->buffer = lines_.Buffer();
    // Only lines of the text the first one came from can be counted in it.
    if (held_->first.size() < HeldLinesShown && held_->buffer == lines_.Buffer())
        held_->first.push_back({lines_.SpanOf(index).first, std::string(lines_[index])});
    ++held_->count;
    return -1;
}

void Dictionary::HoldFormatErrors() {
    // Assigned, not emplaced: clang cannot default-construct a nested struct
    // with member initializers through std::optional of its enclosing class.
    held_ = Held{};
}

void Dictionary::DropHeldFormatErrors() {
    held_.reset();
}

void Dictionary::ShowHeldFormatErrors() {
    if (!held_)
        return;
    Held held = std::move(*held_);
    held_.reset();
    if (held.count == 0)
        return;
    std::string text = FormatError(4);
    if (held.count > 1) {
        // A step may meet the lines in any order (the choices draw them at
        // random); the box lists them in file order.
        std::sort(held.first.begin(), held.first.end(),
                  [](const HeldLine& a, const HeldLine& b) { return a.offset < b.offset; });
        // Built by appending: GCC 12 at -O3 takes `"literal" + std::string&&`
        // for an overlapping copy and stops the build (-Werror=restrict).
        text += Sjis("\n\n「単語の意味」フィールドのない行が ");
        text += std::to_string(held.count);
        text += Sjis(" 行あり、使われませんでした。");
        if (held.first.size() < held.count) {
            text += Sjis("\n初めの ");
            text += std::to_string(held.first.size());
            text += Sjis(" 行:");
        }
        // The line number in the file, comment lines counted: the text
        // still holds every line end the file had.
        std::uint64_t lineNo = 1;
        std::uint64_t counted = 0;
        for (const HeldLine& line : held.first) {
            lineNo += CountLineEnds(*held.buffer, counted, line.offset);
            counted = line.offset;
            text += '\n';
            text += std::to_string(lineNo);
            text += Sjis(" 行目: ");
            text += QuotedLine(line.text);
        }
    }
    prompt_.Show(MessageKind::Error, text);
}

int Dictionary::SplitLine(std::string_view line, std::size_t minFields, int formatErrorNo) {
    SplitCommaText(line, fields_);
    if (fields_.size() >= minFields)
        return 0;
    prompt_.Show(MessageKind::Error, FormatError(formatErrorNo));
    return -1;
}

void Dictionary::ShowInternalError(int no) {
    prompt_.Show(MessageKind::Error, InternalError(no));
}

} // namespace vokabo
