-- The account's three tables on the hosted database. Every row belongs to one user through user_id,
-- and row-level security lets a signed-in user reach only their own rows, whatever a request says.
-- Safe to run again.

create table if not exists public.profiles (
    user_id uuid primary key references auth.users (id) on delete cascade,
    settings jsonb not null default '{}'::jsonb,
    updated_at timestamptz not null default now()
);

create table if not exists public.asked_questions (
    id bigint generated always as identity primary key,
    user_id uuid not null references auth.users (id) on delete cascade,
    fingerprint text not null,
    asked_at timestamptz not null,
    constraint asked_questions_user_fingerprint unique (user_id, fingerprint)
);

-- The newest row counts; the program replaces the bank by deleting the user's rows first.
create table if not exists public.custom_banks (
    id bigint generated always as identity primary key,
    user_id uuid not null references auth.users (id) on delete cascade,
    hash text not null,
    name text not null default '',
    questions jsonb not null,
    created_at timestamptz not null default now()
);
create index if not exists custom_banks_user_newest on public.custom_banks (user_id, created_at desc);

alter table public.profiles enable row level security;
alter table public.asked_questions enable row level security;
alter table public.custom_banks enable row level security;

drop policy if exists "own rows" on public.profiles;
create policy "own rows" on public.profiles for all to authenticated
    using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));
drop policy if exists "own rows" on public.asked_questions;
create policy "own rows" on public.asked_questions for all to authenticated
    using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));
drop policy if exists "own rows" on public.custom_banks;
create policy "own rows" on public.custom_banks for all to authenticated
    using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));

revoke all on public.profiles, public.asked_questions, public.custom_banks from anon;
grant select, insert, update, delete on public.profiles, public.asked_questions, public.custom_banks
    to authenticated;

-- Deletes the calling user; their rows go with them through the foreign keys. Runs with its owner's
-- rights because a user may not delete from auth.users, so it takes the user from the session only.
create or replace function public.delete_account() returns void
    language plpgsql security definer set search_path = '' as $$
declare
    caller uuid := auth.uid();
begin
    if caller is null then
        raise exception 'not signed in' using errcode = '42501';
    end if;
    delete from auth.users where id = caller;
end;
$$;
revoke execute on function public.delete_account() from public, anon;
grant execute on function public.delete_account() to authenticated;
