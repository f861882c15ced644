/*
 * Holds the daily quotes and the spare quote as compile-time constants and hands them out by
 * reference. Neither function knows the day: choosing the index and checking it against
 * kQuoteCount are left to the caller. Nothing is built or freed at run time, so both can be called
 * at any moment, even while other static objects are being set up.
 */
#include "core/Quotes.h"

namespace zr {

// Returns the whole table, so no range check is made here. Day 1 reads index 0 and day 38 reads
// index 37; day 0 and day 39 have no entry, and operator[] of std::array does not check for that.
const std::array<Quote, kQuoteCount>& QuoteTable() {
    // The position of an entry decides its day, so adding or removing one in the middle moves the
    // quote of each later day. The size is fixed by kQuoteCount: one entry too many fails to
    // compile, but one too few compiles and leaves an empty description and author at the end, so
    // the count has to change together with the list.
    static constexpr std::array<Quote, kQuoteCount> kQuotes = {{
        {"Education is the most powerful weapon which you can use to change the world.",
         "Nelson Mandela"},
        {"The beautiful thing about learning is that no one can take it away from you.",
         "B. B. King"},
        {"Learning is not attained by chance, it must be sought for with ardor and attended to "
         "with diligence.",
         "Abigail Adams"},
        {"Dream, dream, dream. Dreams transform into thoughts and thoughts result in action.",
         "A. P. J. Abdul Kalam"},
        {"The more that you read, the more things you will know. The more that you learn, the "
         "more places you'll go.",
         "Dr. Seuss"},
        {"Arise, awake, and stop not till the goal is reached.", "Swami Vivekananda"},
        {"It always seems impossible until it's done.", "Nelson Mandela"},
        {"Imagination is more important than knowledge.", "Albert Einstein"},
        {"The expert in anything was once a beginner.", "Helen Hayes"},
        {"Tell me and I forget. Teach me and I remember. Involve me and I learn.",
         "Benjamin Franklin"},
        {"An investment in knowledge pays the best interest.", "Benjamin Franklin"},
        {"Success is the sum of small efforts, repeated day in and day out.", "Robert Collier"},
        {"The roots of education are bitter, but the fruit is sweet.", "Aristotle"},
        {"Don't let what you cannot do interfere with what you can do.", "John Wooden"},
        {"Learning never exhausts the mind.", "Leonardo da Vinci"},
        {"The important thing is not to stop questioning. Curiosity has its own reason for "
         "existing.",
         "Albert Einstein"},
        {"You don't have to be great to start, but you have to start to be great.", "Zig Ziglar"},
        {"Where the mind is without fear and the head is held high.", "Rabindranath Tagore"},
        {"It does not matter how slowly you go as long as you do not stop.", "Confucius"},
        {"Believe you can and you're halfway there.", "Theodore Roosevelt"},
        {"The secret of getting ahead is getting started.", "Mark Twain"},
        {"Genius is one percent inspiration and ninety-nine percent perspiration.",
         "Thomas Edison"},
        {"Nothing in life is to be feared, it is only to be understood.", "Marie Curie"},
        {"If you want to shine like a sun, first burn like a sun.", "A. P. J. Abdul Kalam"},
        {"Education is not the filling of a pail, but the lighting of a fire.", "W. B. Yeats"},
        {"I have no special talents. I am only passionately curious.", "Albert Einstein"},
        {"The mind is not a vessel to be filled, but a fire to be kindled.", "Plutarch"},
        {"Anyone who has never made a mistake has never tried anything new.", "Albert Einstein"},
        {"Education is the passport to the future, for tomorrow belongs to those who prepare "
         "for it today.",
         "Malcolm X"},
        {"Do not wait; the time will never be just right.", "Napoleon Hill"},
        {"Education is the key to unlock the golden door of freedom.", "George Washington Carver"},
        {"Knowledge is power.", "Francis Bacon"},
        {"Learning is a treasure that will follow its owner everywhere.", "Chinese proverb"},
        {"Excellence is a continuous process and not an accident.", "A. P. J. Abdul Kalam"},
        {"Strength does not come from physical capacity. It comes from an indomitable will.",
         "Mahatma Gandhi"},
        {"What we learn with pleasure we never forget.", "Alfred Mercier"},
        {"Wisdom begins in wonder.", "Socrates"},
        {"Well begun is half done.", "Aristotle"},
    }};
    return kQuotes;
}

const Quote& FallbackQuote() {
    // Static storage keeps the object alive after the return; a plain local would leave the caller
    // with a dangling reference. The two views point into string literals, which last as long as
    // the program, so a copied Quote stays usable too.
    static constexpr Quote kFallback = {
        "The capacity to learn is a gift; the ability to learn is a skill; the willingness to "
        "learn is a choice.",
        "Brian Herbert"};
    return kFallback;
}

}  // namespace zr
