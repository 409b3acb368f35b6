#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <utility>
#include <vector>

// Cuts spoken text into whole sentences. Lengths are counted in grapheme clusters.
namespace velmorix::chat::VoiceSentences {

// A sentence is at least this long once trimmed; a shorter piece joins the next one.
inline constexpr qsizetype shortestSentence = 12;
inline constexpr qsizetype firstChunkLength = 90;
inline constexpr qsizetype laterChunkLength = 320;

struct Sentence
{
    QString text;
    // In grapheme clusters: the index just past the sentence's terminator.
    qsizetype end = 0;
    friend bool operator==(const Sentence &, const Sentence &) = default;
};

// The sentences of a text given as its grapheme bounds (VoiceText::graphemeBounds).
std::vector<Sentence> boundaries(QStringView text, const std::vector<qsizetype> &bounds);

struct Split
{
    QStringList sentences;
    // The text after the last sentence, untrimmed; all of it when there is none.
    QString rest;
    friend bool operator==(const Split &, const Split &) = default;
};

Split split(QStringView text);
// A whole text as speech chunks of whole sentences: the first reaches 90 characters, the
// later ones 320; a text without a sentence end is one chunk.
QStringList chunks(QStringView text);

} // namespace velmorix::chat::VoiceSentences
