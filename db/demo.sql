-- A small demo college for trying the server out; input/groups.json and input/teachers.json
-- describe the same groups, teachers and rooms. Explicit ids keep the references between tables
-- intact, so load it into an empty database after schema.sql.

INSERT INTO building (id, address) VALUES
  (1, 'г. Заречный, ул. Садовая, д. 14'),
  (2, 'г. Заречный, пр. Мира, д. 3, корпус Б');

-- Computer subjects need a room with iscomputer = 1, and one large enough for the group.
INSERT INTO classroom (id, placequantity, iscomputer, id_building, name) VALUES
  (1, 30, 0, 1, '101'),
  (2, 30, 0, 1, '102'),
  (3, 60, 0, 1, '103'),
  (4, 30, 1, 1, 'Лаб-1'),
  (5, 24, 1, 1, 'Лаб-2'),
  (6, 25, 0, 1, '205'),
  (7, 20, 1, 1, 'Лаб-3'),
  (8, 35, 0, 2, '201'),
  (9, 30, 0, 2, '202'),
  (10, 30, 1, 2, 'Лаб-4'),
  (11, 40, 0, 2, '301'),
  (12, 60, 0, 2, 'Спортзал');

-- id_classroom is the teacher's own cabinet; input/teachers.json lists it first for each teacher.
INSERT INTO teacher (id, surname, name, patronymic, id_classroom) VALUES
  (1, 'Иванова', 'Анна', 'Сергеевна', 1),
  (2, 'Петров', 'Дмитрий', 'Олегович', 3),
  (3, 'Смирнова', 'Елена', 'Викторовна', 2),
  (4, 'Кузнецов', 'Алексей', 'Игоревич', 4),
  (5, 'Соколова', 'Мария', 'Андреевна', 6),
  (6, 'Попов', 'Сергей', 'Николаевич', 12),
  (7, 'Лебедева', 'Ольга', 'Павловна', 5),
  (8, 'Новиков', 'Игорь', 'Валентинович', 7),
  (9, 'Морозова', 'Татьяна', 'Юрьевна', 8),
  (10, 'Волков', 'Андрей', 'Михайлович', 9),
  (11, 'Фёдорова', 'Наталья', 'Александровна', 10),
  (12, 'Михайлов', 'Павел', 'Евгеньевич', 11),
  (13, 'Егорова', 'Светлана', 'Ивановна', 6),
  (14, 'Козлов', 'Виктор', 'Степанович', 9),
  (15, 'Орлова', 'Юлия', 'Дмитриевна', 8);

INSERT INTO specialty (id, code, name, id_duration) VALUES
  (1, '09.02.07', 'Информационные системы и программирование', 2),
  (2, '38.02.01', 'Экономика и бухгалтерский учёт (по отраслям)', 1),
  (3, '09.02.06', 'Сетевое и системное администрирование', 2);

INSERT INTO studyplan (id, id_specialty) VALUES
  (1, 1),
  (2, 2),
  (3, 3);

-- Type 2 ("Компьютерный") marks subjects that need a computer room.
INSERT INTO subjecttype (id, name) VALUES
  (1, 'Лекционный'),
  (2, 'Компьютерный'),
  (3, 'Практический');

INSERT INTO cycle (id, name, shortname) VALUES
  (1, 'Общеобразовательные учебные дисциплины', 'ОУД'),
  (2, 'Общий гуманитарный и социально-экономический цикл', 'ОГСЭ'),
  (3, 'Математический и общий естественнонаучный цикл', 'ЕН'),
  (4, 'Профессиональный цикл', 'П');

INSERT INTO professionalmodule (id, name, shortname, id_cycle) VALUES
  (1, 'Общеобразовательная подготовка', 'ОП', 1),
  (2, 'Гуманитарные и социально-экономические дисциплины', 'ГСЭ', 2),
  (3, 'Математические и естественнонаучные дисциплины', 'МЕН', 3),
  (4, 'Разработка модулей программного обеспечения для компьютерных систем', 'ПМ.01', 4),
  (5, 'Осуществление интеграции программных модулей', 'ПМ.02', 4),
  (6, 'Документирование хозяйственных операций и ведение бухгалтерского учёта', 'ПМ.03', 4),
  (7, 'Администрирование сетевой инфраструктуры', 'ПМ.04', 4);

INSERT INTO subject (id, name, shortname, id_professionalmodule, id_stype) VALUES
  (1, 'Русский язык', 'Рус. яз.', 1, 1),
  (2, 'Литература', 'Лит.', 1, 1),
  (3, 'Математика', 'Матем.', 3, 1),
  (4, 'История', 'Ист.', 2, 1),
  (5, 'Иностранный язык', 'Ин. яз.', 2, 3),
  (6, 'Физическая культура', 'Физ-ра', 2, 3),
  (7, 'Физика', 'Физ.', 1, 1),
  (8, 'Информатика', 'Информ.', 3, 2),
  (9, 'Основы безопасности жизнедеятельности', 'ОБЖ', 1, 1),
  (10, 'Экономика организации', 'Эк. орг.', 2, 1),
  (11, 'Основы права', 'Право', 2, 1),
  (12, 'Основы алгоритмизации и программирования', 'ОАиП', 4, 2),
  (13, 'Технология разработки программного обеспечения', 'ТРПО', 5, 1),
  (14, 'Основы проектирования баз данных', 'ОПБД', 5, 2),
  (15, 'Компьютерные сети', 'Комп. сети', 7, 2),
  (16, 'Бухгалтерский учёт', 'Бух. учёт', 6, 1),
  (17, 'Налоги и налогообложение', 'Налоги', 6, 1),
  (18, 'Архитектура аппаратных средств', 'ААС', 7, 1),
  (19, 'Операционные системы и среды', 'ОСиС', 7, 2),
  (20, 'Статистика', 'Стат.', 3, 1);

INSERT INTO subjectofplan (id, id_plan, id_subject, hoursquantitytotal) VALUES
  (1, 1, 1, 78),
  (2, 1, 2, 117),
  (3, 1, 3, 234),
  (4, 1, 4, 156),
  (5, 1, 5, 176),
  (6, 1, 6, 160),
  (7, 1, 7, 108),
  (8, 1, 8, 100),
  (9, 1, 11, 72),
  (10, 1, 12, 200),
  (11, 1, 13, 180),
  (12, 1, 14, 160),
  (13, 1, 15, 186),
  (14, 2, 1, 78),
  (15, 2, 2, 117),
  (16, 2, 3, 234),
  (17, 2, 4, 156),
  (18, 2, 5, 176),
  (19, 2, 6, 160),
  (20, 2, 8, 100),
  (21, 2, 9, 68),
  (22, 2, 10, 144),
  (23, 2, 11, 72),
  (24, 2, 16, 210),
  (25, 2, 17, 96),
  (26, 2, 20, 90),
  (27, 3, 3, 234),
  (28, 3, 4, 156),
  (29, 3, 5, 176),
  (30, 3, 6, 160),
  (31, 3, 15, 186),
  (32, 3, 18, 120),
  (33, 3, 19, 150);

INSERT INTO attestation (id, name, shortname) VALUES
  (1, 'Экзамен', 'Экз'),
  (2, 'Зачёт', 'Зач'),
  (3, 'Дифференцированный зачёт', 'Диф. зач');

-- Lesson ids are the slot numbers of the day. A pair is two academic hours of 45 minutes with a
-- short break between them, 90 minutes in all; a longer break after the second pair is for lunch.
-- Seven pairs cover every slot the generator fills (slots 0–6).
INSERT INTO lesson (id, timestart, timeend) VALUES
  (1, '08:30', '10:00'),
  (2, '10:10', '11:40'),
  (3, '12:10', '13:40'),
  (4, '13:50', '15:20'),
  (5, '15:30', '17:00'),
  (6, '17:10', '18:40'),
  (7, '18:50', '20:20');

INSERT INTO semester (id, weeksquantity) VALUES
  (1, 16),
  (2, 17),
  (3, 18),
  (4, 22);

-- Years of entry that agree with the load in the spring term of 2027 below: ИС-21, which entered in
-- 2025, is in its 4th semester, the others, which entered in 2026, in their 2nd.
INSERT INTO `group` (id, id_specialty, year, id_teacher, groupnumber, studentsquantity) VALUES
  (1, 1, 2025, 7, 'ИС-21', 18),
  (2, 1, 2026, 4, 'ИС-22', 24),
  (3, 1, 2026, 3, 'ИС-23', 30),
  (4, 2, 2026, 12, 'ЭК-22', 22),
  (5, 2, 2026, 9, 'ЭК-23', 27),
  (6, 3, 2026, 8, 'СА-22', 12);

-- The term: the spring half of 2027, from its first Monday; the day settings are the office's
-- defaults. No rules of the college's own: the demo generates as it always has.
INSERT INTO college (id, termstart, termend, half) VALUES
  (1, '2027-01-11', '2027-06-27', 'spring');

-- Hours are academic hours: a lesson of the weekly load counts two. The five columns after the
-- hours are left empty (derived) except where the office sets them below.
INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, id_attestation, hoursquantity) VALUES
  (1, 13, 1, 7, 4, 1, 132),
  (2, 14, 1, 7, 4, 1, 132),
  (3, 12, 1, 4, 4, 3, 132),
  (4, 5, 1, 5, 4, 3, 88),
  (5, 6, 1, 6, 4, 2, 88),
  (6, 3, 1, 3, 4, 1, 88),
  (7, 15, 1, 8, 4, 3, 88),
  (8, 11, 1, 15, 4, 2, 44),
  (9, 1, 2, 1, 2, 3, 68),
  (10, 2, 2, 1, 2, 2, 34),
  (11, 3, 2, 3, 2, 1, 68),
  (12, 4, 2, 2, 2, 2, 68),
  (13, 5, 2, 5, 2, 3, 68),
  (14, 6, 2, 6, 2, 2, 68),
  (15, 12, 2, 4, 2, 1, 102),
  (16, 14, 2, 7, 2, 3, 68),
  (17, 8, 2, 11, 2, 2, 68),
  (18, 1, 3, 1, 2, 1, 68),
  (19, 2, 3, 1, 2, 2, 34),
  (20, 3, 3, 3, 2, 1, 102),
  (21, 4, 3, 2, 2, 2, 68),
  (22, 5, 3, 13, 2, 3, 68),
  (23, 6, 3, 6, 2, 2, 68),
  (24, 7, 3, 10, 2, 3, 68),
  (25, 8, 3, 11, 2, 3, 68),
  (26, 12, 3, 4, 2, 2, 68),
  (27, 16, 4, 12, 2, 1, 102),
  (28, 17, 4, 12, 2, 3, 68),
  (29, 10, 4, 9, 2, 1, 102),
  (30, 20, 4, 9, 2, 2, 68),
  (31, 11, 4, 15, 2, 2, 68),
  (32, 5, 4, 13, 2, 3, 68),
  (33, 6, 4, 6, 2, 2, 68),
  (34, 8, 4, 11, 2, 2, 68),
  (35, 1, 5, 1, 2, 3, 68),
  (36, 2, 5, 1, 2, 2, 34),
  (37, 3, 5, 3, 2, 1, 102),
  (38, 4, 5, 2, 2, 2, 68),
  (39, 5, 5, 5, 2, 3, 68),
  (40, 6, 5, 6, 2, 2, 68),
  (41, 8, 5, 11, 2, 2, 68),
  (42, 10, 5, 9, 2, 3, 68),
  (43, 9, 5, 14, 2, 2, 34),
  (44, 15, 6, 8, 2, 1, 136),
  (45, 18, 6, 8, 2, 3, 102),
  (46, 19, 6, 11, 2, 1, 102),
  (47, 3, 6, 3, 2, 3, 68),
  (48, 5, 6, 5, 2, 3, 68),
  (49, 6, 6, 6, 2, 2, 68),
  (50, 4, 6, 2, 2, 2, 34);

-- Programming, databases, informatics, networks and operating systems practise in computer rooms
-- (their subject type is not the one that implies it); the foreign language of the larger groups is
-- taught to both halves at once, the second half by Егорова С.И.; mathematics of ИС-23 has more
-- theory than the even split.
UPDATE subjectofgroup SET iscomputerpractice = 1 WHERE id_subject IN (8, 12, 14, 15, 19);
UPDATE subjectofgroup SET id_secondteacher = 13 WHERE id IN (13, 39);
UPDATE subjectofgroup SET theorylessons = 30, practicelessons = 21 WHERE id = 20;

-- The teachers' rooms in order of preference; a teacher not listed teaches in the own room.
INSERT INTO teacherroom (id, id_teacher, id_classroom, preference) VALUES
  (1, 2, 3, 1),
  (2, 2, 11, 2),
  (3, 7, 5, 1),
  (4, 7, 1, 2),
  (5, 8, 7, 1),
  (6, 8, 9, 2),
  (7, 9, 8, 1),
  (8, 9, 11, 2),
  (9, 13, 9, 1),
  (10, 13, 6, 2);

-- Weekdays are lower-case English names; is_short marks a shortened day.
INSERT INTO schedule (id, is_short, id_group, is_even_week, weekday) VALUES
  (1, 0, 1, 0, 'monday'),
  (2, 0, 1, 0, 'tuesday'),
  (3, 0, 1, 1, 'monday'),
  (4, 1, 3, 0, 'saturday'),
  (5, 0, 3, 0, 'monday'),
  (6, 0, 6, 0, 'wednesday');

INSERT INTO scheduleofgroup (id, id_subject, id_group, id_schedule, id_lessonnumber, id_classroom) VALUES
  (1, 13, 1, 1, 1, 5),
  (2, 13, 1, 1, 2, 5),
  (3, 12, 1, 1, 3, 4),
  (4, 12, 1, 1, 4, 4),
  (5, 5, 1, 1, 5, 6),
  (6, 5, 1, 1, 6, 6),
  (7, 3, 1, 2, 1, 2),
  (8, 3, 1, 2, 2, 2),
  (9, 15, 1, 2, 3, 7),
  (10, 15, 1, 2, 4, 7),
  (11, 6, 1, 2, 5, 12),
  (12, 6, 1, 2, 6, 12),
  (13, 14, 1, 3, 1, 5),
  (14, 14, 1, 3, 2, 5),
  (15, 11, 1, 3, 3, 8),
  (16, 6, 3, 4, 1, 12),
  (17, 6, 3, 4, 2, 12),
  (18, 1, 3, 5, 1, 1),
  (19, 1, 3, 5, 2, 1),
  (20, 3, 3, 5, 3, 2),
  (21, 3, 3, 5, 4, 2),
  (22, 8, 3, 5, 5, 10),
  (23, 8, 3, 5, 6, 10),
  (24, 15, 6, 6, 1, 7),
  (25, 15, 6, 6, 2, 7),
  (26, 19, 6, 6, 3, 10),
  (27, 19, 6, 6, 4, 10);
