// Runs the reference scheduler over generated answer sequences and prints the
// table the core's schedule test compares itself with, one review a line.
// Run through make-table.sh, which installs the reference package first.
import { fsrs, generatorParameters, createEmptyCard, Rating, State } from 'ts-fsrs';

const DAY_MS = 86400000;

// A small fixed generator, so that the same table comes out every time.
let seed = 20261217;
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
function below(n) {
  return Math.floor(random() * n);
}
function pick(list) {
  return list[below(list.length)];
}

// How the next review's day is chosen from the due day.
const GAPS = {
  onDue: (last, due) => due,
  early: (last, due) => last + 1 + below(Math.max(1, due - last - 1)),
  late: (last, due) => due + 1 + below(30),
  long: (last, due) => due + 200 + below(3000),
  nextDay: (last, due) => last + 1,
};

function sequence(kind) {
  const steps = [];
  const length = kind === 'new' ? 1 + below(2) : 3 + below(12);
  for (let i = 0; i < length; i++) {
    let rating;
    if (kind === 'lapses') rating = random() < 0.5 ? Rating.Again : Rating.Good;
    else if (kind === 'allGrades') rating = pick([Rating.Again, Rating.Hard, Rating.Good, Rating.Easy]);
    else rating = random() < 0.2 ? Rating.Again : Rating.Good;
    let gap;
    if (kind === 'long') gap = random() < 0.5 ? 'long' : 'onDue';
    else if (kind === 'early') gap = random() < 0.6 ? 'early' : 'nextDay';
    else if (kind === 'late') gap = 'late';
    else gap = pick(['onDue', 'early', 'late', 'nextDay']);
    steps.push({ rating, gap });
  }
  return steps;
}

const KINDS = ['new', 'lapses', 'long', 'early', 'late', 'mixed', 'allGrades'];
const RETENTIONS = [0.7, 0.9, 0.97];
const PER = 15; // sequences of each kind at each retention

const out = [];
out.push('# sequence,retention,day,rating,stability,difficulty,last day,due day,reviews,lapses');
let id = 0;
for (const retention of RETENTIONS) {
  const f = fsrs(generatorParameters({
    enable_fuzz: false,
    enable_short_term: false,
    request_retention: retention,
    maximum_interval: 36500,
  }));
  for (const kind of KINDS) {
    for (let n = 0; n < PER; n++, id++) {
      let day = 19000 + below(3000);
      let card = createEmptyCard(new Date(day * DAY_MS));
      let last = day;
      let due = day;
      for (const step of sequence(kind)) {
        if (card.state !== State.New) day = GAPS[step.gap](last, due);
        card = f.next(card, new Date(day * DAY_MS), step.rating).card;
        last = day;
        due = Math.round(card.due.getTime() / DAY_MS);
        out.push([id, retention, day, step.rating, card.stability, card.difficulty, last, due,
                  card.reps, card.lapses].join(','));
      }
    }
  }
}
process.stdout.write(out.join('\r\n') + '\r\n');
