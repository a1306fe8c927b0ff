#pragma once
// One line about the newest blind variant card of the transcript, which the
// self-test rigs print before and after a pick to check that the card shows
// its takes and their buttons:
// "n=<takes> labels=<A,B,...> picked=<label or -> hitsPlay=<k> hitsPick=<k>".
// The button counts are of every registered click region, whatever card it
// belongs to. "n=0" without a blind card.
#include "chat/ChatModel.h"

juce::String blindPickStats (const ChatModel& model);
