// What the season's pictures show and the answer each one asks for.
'use strict';

// Headings by key, shared with the text clues of bank/*.txt.
const headings = require('./headings.json');

const e = (code, a, level, more = {}) => Object.assign({ code, name: code, a, level }, more);

const flags = [
  ['sa', 'السعودية', 1], ['eg', 'مصر', 1], ['ma', 'المغرب', 1], ['dz', 'الجزائر', 1], ['tn', 'تونس', 2],
  ['ly', 'ليبيا', 2], ['sd', 'السودان', 2], ['iq', 'العراق', 2], ['lb', 'لبنان', 1], ['jo', 'الأردن', 2],
  ['ps', 'فلسطين', 1], ['ye', 'اليمن', 2], ['om', 'عمان', 2], ['ae', 'الإمارات', 1], ['qa', 'قطر', 2],
  ['bh', 'البحرين', 2], ['kw', 'الكويت', 2], ['mr', 'موريتانيا', 3], ['so', 'الصومال', 2], ['km', 'جزر القمر', 3],
  ['dj', 'جيبوتي', 3], ['tr', 'تركيا', 1], ['pk', 'باكستان', 2], ['jp', 'اليابان', 1], ['cn', 'الصين', 1],
  ['in', 'الهند', 2], ['br', 'البرازيل', 1], ['ca', 'كندا', 1], ['fr', 'فرنسا', 1], ['de', 'ألمانيا', 1],
  ['it', 'إيطاليا', 1], ['es', 'إسبانيا', 1], ['gb', 'بريطانيا', 2], ['ar', 'الأرجنتين', 2], ['my', 'ماليزيا', 2],
  ['id', 'إندونيسيا', 3], ['ng', 'نيجيريا', 3], ['sn', 'السنغال', 3], ['gr', 'اليونان', 2], ['se', 'السويد', 3],
  ['ch', 'سويسرا', 2], ['us', 'أمريكا', 1], ['ru', 'روسيا', 2], ['pt', 'البرتغال', 2], ['mx', 'المكسيك', 2],
  ['nl', 'هولندا', 3], ['be', 'بلجيكا', 3],
].map(([code, a, level]) => ({ code, a, level }));

// names: the Natural Earth countries painted; p: the starting magnification when not 2.
const maps = [
  ['Egypt', 'مصر', 1], ['Saudi Arabia', 'السعودية', 1], ['Italy', 'إيطاليا', 1], ['Japan', 'اليابان', 1],
  ['India', 'الهند', 1], ['Australia', 'أستراليا', 1], ['Brazil', 'البرازيل', 1], ['Chile', 'تشيلي', 2],
  ['Madagascar', 'مدغشقر', 2], ['Iceland', 'آيسلندا', 2], ['Cuba', 'كوبا', 2], ['Sri Lanka', 'سريلانكا', 2, 3],
  ['New Zealand', 'نيوزيلندا', 2], ['Norway', 'النرويج', 2], ['Greece', 'اليونان', 2], ['Turkey', 'تركيا', 1],
  ['Iran', 'إيران', 2], ['Iraq', 'العراق', 1], ['Qatar', 'قطر', 2, 4], ['Lebanon', 'لبنان', 2, 4],
  ['Bahrain', 'البحرين', 3, 6], ['Kuwait', 'الكويت', 2, 4], ['Tunisia', 'تونس', 2, 3], ['Jordan', 'الأردن', 2, 3],
  ['Mexico', 'المكسيك', 2], ['Philippines', 'الفلبين', 2], ['Vietnam', 'فيتنام', 2], ['United Kingdom', 'بريطانيا', 2],
  ['Spain', 'إسبانيا', 1], ['Portugal', 'البرتغال', 2, 3], ['Libya', 'ليبيا', 2], ['Yemen', 'اليمن', 2],
  ['Oman', 'عمان', 2], ['Algeria', 'الجزائر', 1], ['Sudan', 'السودان', 2], ['Syria', 'سوريا', 2, 3],
  ['Mauritania', 'موريتانيا', 3], ['Kazakhstan', 'كازاخستان', 3], ['Argentina', 'الأرجنتين', 2], ['Canada', 'كندا', 1],
  ['China', 'الصين', 1], ['Indonesia', 'إندونيسيا', 3], ['Malaysia', 'ماليزيا', 3], ['Nigeria', 'نيجيريا', 3],
  ['Ethiopia', 'إثيوبيا', 3], ['Cyprus', 'قبرص', 3, 4], ['Ireland', 'أيرلندا', 3, 3], ['Djibouti', 'جيبوتي', 3, 4],
  ['Comoros', 'جزر القمر', 3, 5],
].map(([name, a, level, p]) => ({ names: [name], file: name.toLowerCase().replace(/[^a-z]+/g, '_'), a, level, p }));

const shadows = [
  e('1f418', 'فيل', 1), e('1f992', 'زرافة', 1), e('1f40e', 'حصان', 1), e('1f407', 'أرنب', 1), e('1f998', 'كنغر', 2),
  e('1f995', 'ديناصور', 2), e('2708', 'طائرة', 1), e('1f6b2', 'دراجة', 1), e('2602', 'مظلة', 1), e('1f511', 'مفتاح', 1),
  e('2702', 'مقص', 1), e('1f98b', 'فراشة', 1), e('1f422', 'سلحفاة', 2), e('1f40c', 'حلزون', 2), e('1f427', 'بطريق', 2),
  e('1f419', 'أخطبوط', 2), e('1f42c', 'دلفين', 2), e('1f334', 'نخلة', 1), e('1f335', 'صبار', 2), e('1f54c', 'مسجد', 1),
  e('1f680', 'صاروخ', 1), e('2693', 'مرساة', 2), e('1f982', 'عقرب', 2), e('1f40a', 'تمساح', 2), e('1f413', 'ديك', 1),
  e('1f98f', 'وحيد القرن', 3), e('1f54a', 'حمامة', 2), e('1f3bb', 'كمان', 3), e('1f681', 'مروحية', 2),
  e('1f682', 'قطار', 2), e('1f344', 'فطر', 3), e('1fad6', 'إبريق', 2), e('1f40b', 'حوت', 1), e('1f988', 'قرش', 2),
  e('1f41c', 'نملة', 2), e('1f577', 'عنكبوت', 2), e('1f412', 'قرد', 1), e('1f410', 'ماعز', 2), e('1f404', 'بقرة', 1),
  e('1f411', 'خروف', 1), e('1f983', 'ديك رومي', 3),
];

const camera = [
  e('1f3f0', 'قلعة', 1), e('26fa', 'خيمة', 1), e('1f6a2', 'سفينة', 1), e('1f697', 'سيارة', 1), e('1f30b', 'بركان', 2),
  e('23f0', 'منبه', 2), e('1f453', 'نظارة', 1), e('1f451', 'تاج', 1, { p: 20 }), e('1f48d', 'خاتم', 1), e('1f382', 'كعكة', 1),
  e('1f349', 'بطيخ', 1), e('1f34d', 'أناناس', 1), e('1f353', 'فراولة', 1), e('1f347', 'عنب', 1), e('1f955', 'جزرة', 1),
  e('1f33d', 'ذرة', 2), e('1f52d', 'تلسكوب', 2, { p: 10 }), e('1f52c', 'مجهر', 2), e('1f3ba', 'بوق', 2), e('1f941', 'طبل', 2),
  e('1f3c6', 'كأس', 1), e('260e', 'هاتف', 1), e('2600', 'شمس', 1, { p: 25 }), e('26c4', 'رجل الثلج', 2), e('1f4fa', 'تلفاز', 1),
  e('1f4fb', 'مذياع', 2, { p: 10 }), e('1f3e0', 'بيت', 1), e('26f5', 'مركب شراعي', 2), e('1f691', 'إسعاف', 2),
];

// The shutter's first opening by level when a picture sets none: an easy picture starts well
// open, a hard one nearly shut.
const cameraOpening = { 1: 24, 2: 14, 3: 8 };
for (const c of camera) if (c.p === undefined) c.p = cameraOpening[c.level];

// fx, fy: the middle of the window in the emoji's box (0..1); zoom: how much of it is left out.
const closeUps = [
  e('1f993', 'حمار وحشي', 2, { fx: 0.45, fy: 0.55, zoom: 3.2 }), e('1f405', 'نمر', 2, { fx: 0.55, fy: 0.5, zoom: 3 }),
  e('1f41e', 'دعسوقة', 3, { fx: 0.55, fy: 0.55, zoom: 2.6 }), e('1f99c', 'ببغاء', 2, { fx: 0.22, fy: 0.25, zoom: 2.2 }),
  e('1f99a', 'طاووس', 2, { fx: 0.5, fy: 0.35, zoom: 2.6 }), e('1f355', 'بيتزا', 2, { fx: 0.45, fy: 0.45, zoom: 2.8 }),
  e('1f41d', 'نحلة', 2, { fx: 0.4, fy: 0.6, zoom: 2.8 }), e('1f369', 'دونات', 2, { fx: 0.3, fy: 0.35, zoom: 2.8 }),
  e('1f34a', 'برتقالة', 2, { fx: 0.5, fy: 0.3, zoom: 1.4 }), e('1f34b', 'ليمونة', 2, { fx: 0.5, fy: 0.4, zoom: 1.4 }),
  e('1f34c', 'موزة', 2, { fx: 0.5, fy: 0.5, zoom: 2.6 }), e('1f95d', 'كيوي', 2, { fx: 0.45, fy: 0.5, zoom: 2.4 }),
  e('1f965', 'جوز الهند', 3, { fx: 0.5, fy: 0.5, zoom: 1.4 }), e('26bd', 'كرة', 2, { fx: 0.5, fy: 0.5, zoom: 1.6 }),
  e('2b50', 'نجمة', 1, { fx: 0.5, fy: 0.55, zoom: 1.5 }), e('1f9c0', 'جبن', 2, { fx: 0.5, fy: 0.55, zoom: 2.6 }),
  e('1f336', 'فلفل', 2, { fx: 0.5, fy: 0.45, zoom: 1.4 }), e('1f352', 'كرز', 2, { fx: 0.5, fy: 0.5, zoom: 1.8 }),
  e('1f40d', 'أفعى', 3, { fx: 0.5, fy: 0.45, zoom: 1.4 }), e('1f3b9', 'بيانو', 2, { fx: 0.5, fy: 0.5, zoom: 2.6 }),
];

const plain = [
  e('1f9ed', 'بوصلة', 2), e('231b', 'ساعة رملية', 2), e('1f69c', 'جرار', 2), e('1f401', 'فأر', 1), e('1f403', 'جاموس', 3),
  e('1facf', 'حمار', 1), e('1f52a', 'سكين', 1), e('1f5e1', 'خنجر', 2), e('1f9f2', 'مغناطيس', 2), e('1f4a1', 'مصباح', 1),
  e('1f9ea', 'أنبوب', 3), e('1f6f6', 'زورق', 2), e('1f986', 'بطة', 1), e('1f95a', 'بيضة', 1),
];

const doubles = [
  e('1f994', 'قنفذ', 2), e('1f989', 'بومة', 2), e('1f9a2', 'بجعة', 3), e('1f98d', 'غوريلا', 2), e('1f99b', 'فرس النهر', 3),
  e('1f43f', 'سنجاب', 2), e('1f350', 'كمثرى', 2), e('1f388', 'بالون', 1), e('1f381', 'هدية', 1), e('1f56f', 'شمعة', 1),
  e('1f3a9', 'قبعة', 2), e('1f9f9', 'مكنسة', 2), e('1f3f9', 'قوس', 2), e('1f514', 'جرس', 1), e('1f41f', 'سمكة', 1),
  e('1f40a', 'تمساح', 2), e('1f98e', 'سحلية', 3), e('1f426', 'عصفور', 1),
];

// Each equation: the objects by letter, their values, the lines shown, and the answer asked in
// the last line (a number word).
const equations = [
  { name: 'eq01', objects: { A: '1f34e', B: '1f34c' }, values: { A: 2, B: 3 }, lines: ['A + A = 4', 'A + B = 5', 'B = ?'], a: 'ثلاثة', level: 1 },
  { name: 'eq02', objects: { A: '1f34c', B: '1f347' }, values: { A: 3, B: 2 }, lines: ['A + A + A = 9', 'B + A = 5', 'B = ?'], a: 'اثنان', level: 1 },
  { name: 'eq03', objects: { A: '1f41f', B: '1f422' }, values: { A: 4, B: 6 }, lines: ['A + A = 8', 'A + B = 10', 'B = ?'], a: 'ستة', level: 2 },
  { name: 'eq04', objects: { A: '2b50', B: '1f319' }, values: { A: 1, B: 4 }, lines: ['A + A = 2', 'B + B + A = 9', 'B = ?'], a: 'أربعة', level: 2 },
  { name: 'eq05', objects: { A: '2615' }, values: { A: 1 }, lines: ['A + A + A = 3', 'A = ?'], a: 'واحد', level: 1 },
  { name: 'eq06', objects: { A: '1f353', B: '1f34b' }, values: { A: 3, B: 10 }, lines: ['A + A = 6', 'B + A = 13', 'B = ?'], a: 'عشرة', level: 2 },
  { name: 'eq07', objects: { A: '1f697', B: '1f6b2' }, values: { A: 7, B: 9 }, lines: ['A + A = 14', 'A + B = 16', 'B = ?'], a: 'تسعة', level: 2 },
  { name: 'eq08', objects: { A: '26bd', B: '1f3c0' }, values: { A: 5, B: 3 }, lines: ['A + A = 10', 'B + B = 6', 'A + B + A = ?'], a: 'ثلاثة عشر', level: 3 },
  { name: 'eq09', objects: { A: '1f418', B: '1f401' }, values: { A: 10, B: 4 }, lines: ['A + A = 20', 'B + B = 8', 'A + B = ?'], a: 'أربعة عشر', level: 3 },
  { name: 'eq10', objects: { A: '1f334', B: '1f335' }, values: { A: 5, B: 6 }, lines: ['A + A = 10', 'B + B + B = 18', 'B + B + A = ?'], a: 'سبعة عشر', level: 3 },
  { name: 'eq11', objects: { A: '1f511', B: '1f514' }, values: { A: 6, B: 8 }, lines: ['A + A = 12', 'B + A = 14', 'B + B = ?'], a: 'ستة عشر', level: 3 },
  { name: 'eq12', objects: { A: '1f349' }, values: { A: 20 }, lines: ['A + A = 40', 'A = ?'], a: 'عشرون', level: 2 },
  { name: 'eq13', objects: { A: '1f388', B: '1f381' }, values: { A: 2, B: 9 }, lines: ['A + A = 4', 'A + B = 11', 'B + B = ?'], a: 'ثمانية عشر', level: 3 },
  { name: 'eq14', objects: { A: '1f48e', B: '1f451' }, values: { A: 25, B: 50 }, lines: ['A + A = 50', 'B + A = 75', 'B = ?'], a: 'خمسون', level: 3 },
  { name: 'eq15', objects: { A: '1f369', B: '1f9c1' }, values: { A: 4, B: 3 }, lines: ['A + A = 8', 'B + B + B = 9', 'A + A + A + B = ?'], a: 'خمسة عشر', level: 3 },
];

// The blur of a double picture's first half by level: the later the day, the less it gives away.
const doubleBlur = { 1: 12, 2: 18, 3: 26 };

module.exports = { headings, doubleBlur, flags, maps, shadows, camera, closeUps, plain, doubles, equations };
