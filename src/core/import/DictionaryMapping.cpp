#include "import/DictionaryMapping.h"

#include "dictionary/CommaText.h"
#include "import/HtmlText.h"
#include "import/ImportLimits.h"
#include "text/Cp932.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

namespace vokabo::import {
namespace {

// Rows converted at a time: the text of one such chunk is held three times
// (UTF-8, CP932, the lines), never the whole list.
constexpr std::size_t kChunkRows = 4096;
// Between the fields and the rows of a chunk while it is converted: control
// bytes that no cleaned field holds and no CP932 character contains.
constexpr char kFieldMark = '\x1F';
constexpr char kRowMark = '\n';

// A field on one line: control characters become blanks, blanks at the ends
// go. A dictionary line cannot hold a line end, and the loader stops at NUL.
void CleanInto(std::string_view field, std::string& out) {
    const std::size_t start = out.size();
    for (char c : field) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    std::size_t first = start;
    while (first < out.size() && out[first] == ' ')
        ++first;
    out.erase(start, first - start);
    while (out.size() > start && out.back() == ' ')
        out.pop_back();
}

// The field's text as it is written, into out (cleared first): a buffer
// kept from row to row, since this runs twice a row of a million-row list.
void FieldText(const SourceTable& table, std::size_t row, std::size_t column,
               std::vector<std::string>* sounds, std::string& out) {
    const std::string_view raw = table.Field(row, column);
    out.clear();
    if (table.html)
        CleanInto(HtmlToText(raw, sounds), out);
    else if (!table.media.empty() || raw.find("[sound:") != std::string_view::npos)
        CleanInto(TakeSoundTags(raw, sounds), out);
    else
        CleanInto(raw, out);
}

// The sound's file name inside the subfolder: the last part of the name in
// the note (a name never climbs out of the subfolder), in CP932 with its
// stated replacements; a name that would be hidden or empty gets a stem.
std::string SoundFileName(std::string_view mediaName) {
    std::string_view base = mediaName;
    const std::size_t cut = base.find_last_of("/\\");
    if (cut != std::string_view::npos)
        base.remove_prefix(cut + 1);
    std::string clean;
    CleanInto(base, clean);
    std::string name = Utf8ToCp932Near(clean, {});
    // A backslash of its own in the third field is a folder separator, so no
    // name may hold one; "?" stands for a character with no form.
    std::string safe;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c) && i + 1 < name.size()) {
            safe += name[i];
            safe += name[++i];
        } else {
            safe += (c == '\\' || c == '?' || c == '/' || c == '*' || c == ':') ? '_' : name[i];
        }
    }
    if (safe.empty() || safe == "." || safe == ".." || safe[0] == '.')
        safe = "sound" + safe;
    return safe;
}

// Appends a field as JoinCommaText writes it: quoted when it holds a blank,
// a quote or a comma, bare otherwise. A first field that begins with "#" is
// quoted too, or the loader would take the line for a comment.
void AppendField(std::string& line, std::string_view field, bool first) {
    if (!first)
        line += ',';
    bool quote = first && !field.empty() && field[0] == '#';
    for (char c : field) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 1 && u <= 32) || c == '"' || c == ',') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        line += field;
        return;
    }
    line += '"';
    for (char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// Where a row's word and meaning are, by its note type; false when the row
// does not come in (its deck not chosen, its note type left out: which one
// is said in leftOut).
bool ColumnsOf(const SourceTable& table, const ColumnChoice& choice, std::size_t row,
               std::size_t& word, std::size_t& meaning, bool& leftOut) {
    leftOut = false;
    word = choice.word;
    meaning = choice.meaning;
    if (choice.deck != kAllDecks && row < table.deckOf.size() && table.deckOf[row] != choice.deck)
        return false;
    if (row < table.noteTypeOf.size() && table.noteTypeOf[row] < choice.noteTypes.size()) {
        const NoteTypeChoice& type = choice.noteTypes[table.noteTypeOf[row]];
        if (type.leftOut) {
            leftOut = true;
            return false;
        }
        word = type.word;
        meaning = type.meaning;
    }
    return true;
}

struct Row {
    std::size_t line;
    std::size_t sound; // index into the sounds, or npos
};

class Mapper {
public:
    Mapper(const SourceTable& table, const ColumnChoice& choice, const SoundOptions& sounds)
        : table_(table), choice_(choice), soundOptions_(sounds) {}

    // Adds the row to the chunk, or counts it as skipped.
    void Take(std::size_t row) {
        std::vector<std::string> found;
        const bool wantSounds = !soundOptions_.folder.empty();
        std::string& word = word_;
        std::string& meaning = meaning_;
        std::size_t wordColumn = 0;
        std::size_t meaningColumn = 0;
        bool leftOut = false;
        if (!ColumnsOf(table_, choice_, row, wordColumn, meaningColumn, leftOut)) {
            if (leftOut)
                ++result_.summary.skippedNoteType;
            return;
        }
        FieldText(table_, row, wordColumn, wantSounds ? &found : nullptr, word);
        FieldText(table_, row, meaningColumn, nullptr, meaning);
        if (word.empty()) {
            ++result_.summary.skippedNoWord;
            return;
        }
        if (meaning.empty()) {
            ++result_.summary.skippedNoMeaning;
            return;
        }
        // Shared decks mostly keep the sound in a field of its own.
        for (std::size_t c = 0; wantSounds && found.empty() && c < table_.FieldCount(row); ++c)
            if (c != wordColumn && table_.Field(row, c).find("[sound:") != std::string_view::npos)
                FieldText(table_, row, c, &found, other_);
        std::size_t sound = std::string::npos;
        if (!found.empty()) {
            const std::string& media = found.front();
            if (soundOptions_.playable && soundOptions_.playable(media)) {
                auto known = soundOf_.find(media);
                if (known == soundOf_.end()) {
                    std::string name = UniqueName(SoundFileName(media));
                    result_.sounds.push_back({media, name});
                    known = soundOf_.emplace(media, result_.sounds.size() - 1).first;
                }
                sound = known->second;
            } else {
                ++result_.summary.soundsLeftOut;
            }
        }
        chunk_ += word;
        chunk_ += kFieldMark;
        chunk_ += meaning;
        chunk_ += kRowMark;
        rows_.push_back({table_.Line(row), sound});
    }

    void Flush() {
        if (rows_.empty())
            return;
        // Replacements come in order: the row of each is found by counting
        // row marks from the last one.
        std::size_t row = 0;
        std::size_t counted = 0;
        ImportSummary& summary = result_.summary;
        const std::string cp932 = Utf8ToCp932Near(
            chunk_, [&](std::size_t offset, char32_t character, std::string_view written) {
                row += static_cast<std::size_t>(
                    std::count(chunk_.begin() + static_cast<std::ptrdiff_t>(counted),
                               chunk_.begin() + static_cast<std::ptrdiff_t>(offset), kRowMark));
                counted = offset;
                ++summary.replaced;
                if (summary.firstReplacements.size() < kListedReplacements) {
                    Replacement r;
                    r.line = rows_[row].line;
                    r.character = character == 0xFFFD
                                      ? std::string("\xEF\xBF\xBD")
                                      : std::string(chunk_.substr(offset, Utf8Length(offset)));
                    r.written.assign(written);
                    summary.firstReplacements.push_back(std::move(r));
                }
            });
        const std::string_view text = cp932;
        std::size_t pos = 0;
        for (const Row& r : rows_) {
            const std::size_t mark = text.find(kFieldMark, pos);
            const std::size_t end = text.find(kRowMark, mark);
            AppendField(result_.text, text.substr(pos, mark - pos), true);
            AppendField(result_.text, text.substr(mark + 1, end - mark - 1), false);
            if (r.sound != std::string::npos)
                AppendField(result_.text,
                            soundOptions_.folder + '\\' + result_.sounds[r.sound].fileName, false);
            result_.text += "\r\n";
            ++summary.written;
            pos = end + 1;
        }
        chunk_.clear();
        rows_.clear();
    }

    MappedDictionary Result() { return std::move(result_); }
    void Reserve(std::size_t bytes) { result_.text.reserve(bytes); }

private:
    std::size_t Utf8Length(std::size_t offset) const {
        const auto c = static_cast<unsigned char>(chunk_[offset]);
        return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    }

    std::string UniqueName(std::string name) {
        std::string candidate = name;
        const std::size_t dot = name.rfind('.');
        const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        for (int n = 2; !names_.insert(candidate).second; ++n)
            candidate = stem + "_" + std::to_string(n) + ext;
        return candidate;
    }

    const SourceTable& table_;
    const ColumnChoice& choice_;
    const SoundOptions& soundOptions_;
    MappedDictionary result_;
    std::string chunk_;
    std::string word_, meaning_, other_;
    std::vector<Row> rows_;
    std::map<std::string, std::size_t> soundOf_;
    std::set<std::string> names_;
};

constexpr std::array<std::string_view, 6> kWordNames = {"word",       "english", "front",
                                                        "expression", "単語",    "英語"};
constexpr std::array<std::string_view, 6> kMeaningNames = {"meaning", "japanese", "back",
                                                           "意味",    "和訳",     "日本語"};

bool NameSays(std::string_view name, const std::array<std::string_view, 6>& words) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (std::string_view w : words)
        if (lower.find(w) != std::string::npos)
            return true;
    return false;
}

} // namespace

NoteTypeChoice DefaultFields(const std::vector<std::string>& names) {
    NoteTypeChoice choice;
    for (std::size_t c = 0; c < names.size(); ++c)
        if (NameSays(names[c], kWordNames)) {
            choice.word = c;
            break;
        }
    for (std::size_t c = 0; c < names.size(); ++c)
        if (c != choice.word && NameSays(names[c], kMeaningNames)) {
            choice.meaning = c;
            break;
        }
    if (choice.meaning == choice.word)
        choice.meaning = choice.word == 0 ? 1 : 0;
    return choice;
}

ColumnChoice DefaultColumns(const SourceTable& table) {
    ColumnChoice choice;
    const auto& names = table.columnNames;
    const NoteTypeChoice fields = DefaultFields(names);
    choice.word = fields.word;
    choice.meaning = fields.meaning;
    for (const SourceTable::Group& type : table.noteTypes)
        choice.noteTypes.push_back(DefaultFields(type.fields));
    // A first row whose names say which column is which is taken as a header.
    choice.firstRowIsHeader =
        table.firstRowMayBeHeader && names.size() > 1 &&
        (choice.word != 0 || choice.meaning != 1 || NameSays(names[0], kWordNames));
    return choice;
}

std::optional<MappedDictionary> MapToDictionary(const SourceTable& table,
                                                const ColumnChoice& choice,
                                                const SoundOptions& sounds,
                                                const ProgressSink& progress) {
    Mapper mapper(table, choice, sounds);
    const std::size_t total = table.RowCount();
    // The text of two columns of three or more, and a line end each.
    mapper.Reserve(table.TextBytes() / std::max<std::size_t>(table.ColumnCount(), 2) * 2 +
                   total * 4);
    for (std::size_t row = choice.firstRowIsHeader ? 1 : 0; row < total; ++row) {
        mapper.Take(row);
        if ((row + 1) % kChunkRows == 0) {
            mapper.Flush();
            if (progress && !progress(row + 1, total))
                return std::nullopt;
        }
    }
    mapper.Flush();
    MappedDictionary result = mapper.Result();
    result.summary.lessons = table.lessons;
    result.summary.soundsCopied = result.sounds.size();
    return result;
}

std::vector<std::vector<std::string>> PreviewRows(const SourceTable& table,
                                                  const ColumnChoice& choice, std::size_t count,
                                                  const ProgressSink& progress) {
    std::size_t row = choice.firstRowIsHeader ? 1 : 0;
    // Rows are taken until count of them would be written.
    std::vector<std::vector<std::string>> preview;
    while (preview.size() < count && row < table.RowCount()) {
        if (progress && !progress(row, table.RowCount()))
            break;
        const std::size_t want = count - preview.size();
        SourceTable part;
        part.html = table.html;
        for (std::size_t taken = 0; taken < want && row < table.RowCount(); ++row) {
            std::size_t word = 0;
            std::size_t meaning = 0;
            bool leftOut = false;
            if (!ColumnsOf(table, choice, row, word, meaning, leftOut))
                continue;
            part.AddField(table.Field(row, word));
            part.AddField(table.Field(row, meaning));
            part.EndRow(table.Line(row));
            ++taken;
        }
        const std::optional<MappedDictionary> mapped = MapToDictionary(part, ColumnChoice{});
        std::size_t pos = 0;
        while (pos < mapped->text.size()) {
            const std::size_t end = mapped->text.find("\r\n", pos);
            std::vector<std::string> fields =
                SplitCommaText(std::string_view(mapped->text).substr(pos, end - pos));
            for (std::string& f : fields)
                f = Cp932ToUtf8(f);
            preview.push_back(std::move(fields));
            pos = end + 2;
        }
    }
    return preview;
}

std::string SummaryText(const ImportSummary& s) {
    std::string text = std::to_string(s.written) + " 語を書き込みました。";
    const std::size_t skipped = s.skippedNoWord + s.skippedNoMeaning;
    if (skipped > 0) {
        text += "\n" + std::to_string(skipped) + " 行を飛ばしました（";
        if (s.skippedNoWord > 0)
            text += "単語が空: " + std::to_string(s.skippedNoWord);
        if (s.skippedNoWord > 0 && s.skippedNoMeaning > 0)
            text += "、";
        if (s.skippedNoMeaning > 0)
            text += "意味が空: " + std::to_string(s.skippedNoMeaning);
        text += "）。";
    }
    if (s.skippedNoteType > 0)
        text += "\n外したノートタイプのノート " + std::to_string(s.skippedNoteType) +
                " 件は取り込みませんでした。";
    if (s.replaced > 0) {
        text += "\nシフト JIS にない文字が " + std::to_string(s.replaced) +
                " 文字あり、置き換えました。";
        for (const Replacement& r : s.firstReplacements)
            text += "\n  " + std::to_string(r.line) + " 行目: 「" + r.character + "」→「" +
                    r.written + "」";
        if (s.replaced > s.firstReplacements.size())
            text += "\n  …";
    }
    if (s.lessons > 0)
        text += "\nレッスン " + std::to_string(s.lessons) + " 個の単語をまとめて取り込みました。";
    if (s.soundsCopied > 0)
        text += "\n音声ファイルを " + std::to_string(s.soundsCopied) + " 個コピーしました。";
    if (s.soundsLeftOut > 0)
        text += "\n再生できない形式か見つからない音声 " + std::to_string(s.soundsLeftOut) +
                " 個は取り込みませんでした。";
    return text;
}

} // namespace vokabo::import
