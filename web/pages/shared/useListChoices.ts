// Every list on offer, with the tracked questions they resolve through, read when the page
// opens and again whenever `version` changes.
import { useMemo } from 'preact/hooks';
import {
  getCustomQuestions, getFetchedPlans, getUserLists, listChoices, trackedQuestions,
  type FetchedPlan, type ListChoice, type Question, type UserList,
} from '../../tracker';
import { useLoaded } from './useLoaded';

export interface LoadedLists {
  choices: ListChoice[];
  userLists: UserList[];
  tracked: Question[];
  custom: Question[];
}

export function useListChoices(version = 0): LoadedLists {
  const custom = useLoaded<Question[]>(getCustomQuestions, [], version);
  const userLists = useLoaded<UserList[]>(getUserLists, [], version);
  const plans = useLoaded<FetchedPlan[]>(getFetchedPlans, [], version);
  return useMemo(() => {
    const tracked = trackedQuestions(custom);
    return { choices: listChoices(tracked, userLists, plans), userLists, tracked, custom };
  }, [custom, userLists, plans]);
}
